// The text of an MP3 file's ID3 tag: the tag of version 2.2, 2.3 or 2.4 at the start of the file,
// or else the version 1 tag in its last 128 bytes. Our own small reader: only the text and
// comment frames are wanted, and no Debian library for them builds for the Windows targets
// without a cross build of its own. Pure logic; never throws on any byte string (only
// std::bad_alloc), reads nothing outside [data, data + size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

struct Id3Frame {
  std::string id;    // four letters as in version 2.3 ("TIT2", "COMM"); version 2.2 names mapped
  std::string text;  // UTF-8: a text frame's first string, a comment's text
};

// At most this many frames are read from one tag.
constexpr size_t kMaxId3Frames = 256;

// The text frames (T..., but not TXXX) and comments (COMM) of the file's tag in the order they
// are written; empty when there is no tag or none of those frames. Frames that are compressed or
// encrypted, or cut off by the tag's end, are left out.
std::vector<Id3Frame> ReadId3(const uint8_t* data, size_t size);

}  // namespace sound
