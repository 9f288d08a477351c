// What an author needs to know of a movie before making a screensaver of it: stage size, frame rate,
// frame count, version, and what our player leaves out of it, in words. Platform-free; reads any byte
// string without failing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace authoring {

struct MovieFacts {
  bool readable = false;  // false: not a movie our player opens (the problem says why)
  std::string problem;
  int version = 0;
  bool compressed = false;
  double width = 0, height = 0;  // pixels (the stage in twips / 20)
  double frameRate = 0;          // frames per second
  int frameCount = 0;
  // Sentences about what the player will not play, e.g. "ActionScript 3 (the player runs only
  // ActionScript 1 and 2)"; empty when it plays everything the movie holds.
  std::vector<std::string> leftOut;
};

MovieFacts DescribeMovie(const std::vector<uint8_t>& bytes);

// The facts as lines of text for a window: "Stage 550 x 400 pixels", "12 frames per second", ...
std::vector<std::string> DescribeMovieLines(const MovieFacts& facts);

}  // namespace authoring
