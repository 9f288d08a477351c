// The SWF container: signature, version, length, then (after inflating a CWS body) the movie
// header and the tag stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "swf/Records.h"

namespace swf {

struct Header {
  uint8_t version = 0;
  bool compressed = false;
  uint32_t fileLength = 0;  // as declared; may lie
  Rect frameSize;           // twips
  double frameRate = 0;     // frames per second as declared (8.8)
  uint16_t frameCount = 0;  // as declared; may lie
};

struct Container {
  Header header;
  std::vector<uint8_t> tags;  // the tag stream after the header
};

// Largest movie body we inflate; a declared length above it is cut to it.
constexpr size_t kMaxBodySize = 256u << 20;

// Parses "FWS" and "CWS" (zlib) files. A truncated or corrupt body keeps what could be read.
// Returns nothing for anything else: no SWF signature, "ZWS" (LZMA, not supported), or a header
// that cannot be read.
std::optional<Container> OpenContainer(const uint8_t* data, size_t size);

// Inflates as much of a zlib stream as is sound, up to `limit` bytes; a damaged or cut stream keeps
// what came out before the damage. Never allocates more than `limit` bytes of output.
std::vector<uint8_t> InflateUpTo(const uint8_t* data, size_t size, size_t limit);

}  // namespace swf
