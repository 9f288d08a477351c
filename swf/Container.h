// The SWF container: signature, version, length, then (after decompressing a CWS or ZWS body) the
// movie header and the tag stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "swf/Records.h"

namespace swf {

// How the body after the first 8 bytes is stored: "FWS", "CWS" (zlib) or "ZWS" (LZMA).
enum class Compression { kNone, kZlib, kLzma };

struct Header {
  uint8_t version = 0;
  Compression compression = Compression::kNone;
  uint32_t fileLength = 0;  // as declared, the 8 bytes before the body included; may lie
  Rect frameSize;           // twips
  double frameRate = 0;     // frames per second as declared (8.8)
  uint16_t frameCount = 0;  // as declared; may lie
};

struct Container {
  Header header;
  std::vector<uint8_t> tags;  // the tag stream after the header
};

// Largest movie body we decompress; a declared length above it is cut to it.
constexpr size_t kMaxBodySize = 256u << 20;

// Parses "FWS", "CWS" (zlib) and "ZWS" (LZMA) files. A truncated or corrupt body keeps what could be
// read; no declared length is trusted for an allocation. Returns nothing for anything else: no SWF
// signature, or a header that cannot be read (which includes LZMA properties that are not valid).
// Throws only std::bad_alloc.
std::optional<Container> OpenContainer(const uint8_t* data, size_t size);

// Inflates as much of a zlib stream as is sound, up to `limit` bytes; a damaged or cut stream keeps
// what came out before the damage. Never allocates more than `limit` bytes of output.
std::vector<uint8_t> InflateUpTo(const uint8_t* data, size_t size, size_t limit);

}  // namespace swf
