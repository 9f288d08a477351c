#include "swf/Container.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace swf {

std::vector<uint8_t> InflateUpTo(const uint8_t* data, size_t size, size_t limit) {
  std::vector<uint8_t> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(std::min<size_t>(size, 0x7fffffff));
  // Grow in steps rather than trusting the declared length.
  size_t capacity = std::min<size_t>(limit, std::max<size_t>(size * 4, 1 << 16));
  out.resize(capacity);
  size_t produced = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= limit) break;
      out.resize(std::min(limit, out.size() * 2));
    }
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, 0x7fffffff));
    size_t before = z.avail_out;
    int rc = inflate(&z, Z_NO_FLUSH);
    produced += before - z.avail_out;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ran out
  }
  inflateEnd(&z);
  out.resize(produced);
  return out;
}

std::optional<Container> OpenContainer(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8) return std::nullopt;
  bool compressed;
  if (std::memcmp(data, "FWS", 3) == 0) {
    compressed = false;
  } else if (std::memcmp(data, "CWS", 3) == 0) {
    compressed = true;
  } else {
    return std::nullopt;
  }
  Container c;
  c.header.version = data[3];
  c.header.compressed = compressed;
  c.header.fileLength = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                        uint32_t(data[7]) << 24;
  std::vector<uint8_t> body;
  if (compressed) {
    // The declared length is not trusted: the stream's own end (or damage) ends the body.
    body = InflateUpTo(data + 8, size - 8, kMaxBodySize);
  } else {
    body.assign(data + 8, data + std::min(size, kMaxBodySize + 8));
  }
  try {
    Reader r(body.data(), body.size());
    c.header.frameSize = ReadRect(r);
    c.header.frameRate = r.U16() / 256.0;
    c.header.frameCount = r.U16();
    c.tags.assign(body.begin() + static_cast<std::ptrdiff_t>(r.Position()), body.end());
  } catch (const ParseError&) {
    return std::nullopt;
  }
  return c;
}

}  // namespace swf
