#include "swf/Container.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "swf/Lzma.h"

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

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// "ZWS": version, uncompressed length, compressed length, 5 bytes of LZMA properties, then the raw
// LZMA stream. Writers disagree whether the compressed length counts the properties, so it is not
// used: the file's end, the stream's end marker or the uncompressed length ends the stream.
constexpr size_t kLzmaHeaderSize = 12 + kLzmaPropertiesSize;

std::vector<uint8_t> LzmaBody(const uint8_t* data, size_t size, uint32_t fileLength) {
  if (size < kLzmaHeaderSize) return {};
  uint8_t properties[kLzmaPropertiesSize];
  std::memcpy(properties, data + 12, kLzmaPropertiesSize);
  std::optional<uint64_t> declared;
  if (fileLength >= 8) declared = fileLength - 8;
  return LzmaDecodeUpTo(properties, data + kLzmaHeaderSize, size - kLzmaHeaderSize, declared, kMaxBodySize);
}

}  // namespace

std::optional<Container> OpenContainer(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8) return std::nullopt;
  static const struct {
    char signature[4];
    Compression compression;
  } kSignatures[] = {{"FWS", Compression::kNone}, {"CWS", Compression::kZlib}, {"ZWS", Compression::kLzma}};
  const auto* found = std::find_if(std::begin(kSignatures), std::end(kSignatures),
                                   [&](const auto& s) { return std::memcmp(data, s.signature, 3) == 0; });
  if (found == std::end(kSignatures)) return std::nullopt;
  Container c;
  c.header.version = data[3];
  c.header.compression = found->compression;
  c.header.fileLength = ReadU32(data + 4);
  std::vector<uint8_t> body;
  switch (c.header.compression) {
    case Compression::kNone:
      body.assign(data + 8, data + std::min(size, kMaxBodySize + 8));
      break;
    case Compression::kZlib:
      // The declared length is not trusted: the stream's own end (or damage) ends the body.
      body = InflateUpTo(data + 8, size - 8, kMaxBodySize);
      break;
    case Compression::kLzma:
      body = LzmaBody(data, size, c.header.fileLength);
      break;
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
