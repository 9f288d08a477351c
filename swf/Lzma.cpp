#include "swf/Lzma.h"

#include <lzma.h>

#include <algorithm>

namespace swf {
namespace {

// Owns a liblzma stream.
class LzmaStream {
 public:
  LzmaStream() = default;
  ~LzmaStream() { lzma_end(&stream_); }
  LzmaStream(const LzmaStream&) = delete;
  LzmaStream& operator=(const LzmaStream&) = delete;
  lzma_stream* get() { return &stream_; }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

struct Decoded {
  std::vector<uint8_t> bytes;
  lzma_ret end = LZMA_OK;  // what stopped it: LZMA_STREAM_END, an error, or LZMA_OK (input or limit)
};

// One pass of liblzma's decoder of the .lzma format, whose 13-byte header is the properties (with
// `dictionary` in place of the declared dictionary size) and the uncompressed size (UINT64_MAX:
// unknown, the end marker or the input ends it).
Decoded Decode(uint8_t propertiesByte, uint32_t dictionary, uint64_t size, const uint8_t* data,
               size_t dataSize, size_t limit) {
  Decoded result;
  uint8_t header[13];
  header[0] = propertiesByte;
  PutLe(header + 1, dictionary, 4);
  PutLe(header + 5, size, 8);
  LzmaStream stream;
  lzma_stream* z = stream.get();
  // The dictionary is bounded by the caller; the memory limit guards what liblzma adds to it.
  result.end = lzma_alone_decoder(z, uint64_t(dictionary) + (64u << 20));
  if (result.end != LZMA_OK) return result;
  const uint8_t* pieces[2] = {header, data};
  const size_t pieceSizes[2] = {sizeof header, dataSize};
  int nextPiece = 0;
  std::vector<uint8_t>& out = result.bytes;
  // Grow in steps rather than trusting the declared size.
  out.resize(std::min<size_t>(limit, std::max<size_t>(dataSize * 4, 1 << 16)));
  size_t produced = 0;
  for (;;) {
    if (z->avail_in == 0 && nextPiece < 2) {
      z->next_in = pieces[nextPiece];
      z->avail_in = pieceSizes[nextPiece];
      ++nextPiece;
    }
    if (produced == out.size()) {
      if (out.size() >= limit) break;
      out.resize(std::min(limit, out.size() * 2));
    }
    z->next_out = out.data() + produced;
    z->avail_out = out.size() - produced;
    const size_t inBefore = z->avail_in, outBefore = z->avail_out;
    result.end = lzma_code(z, LZMA_RUN);
    produced += outBefore - z->avail_out;
    if (result.end != LZMA_OK) break;  // the end, or damage: keep what came out
    const bool progress = z->avail_in != inBefore || z->avail_out != outBefore;
    if (!progress && z->avail_in == 0 && nextPiece == 2) break;  // the input ran out
  }
  out.resize(produced);
  return result;
}

// Tried first: most movie bodies are smaller, and a large dictionary costs its size at once.
constexpr uint32_t kFirstDictionary = 1u << 20;

}  // namespace

std::vector<uint8_t> LzmaDecodeUpTo(const uint8_t (&properties)[kLzmaPropertiesSize], const uint8_t* data,
                                    size_t size, std::optional<uint64_t> declaredSize, size_t limit) {
  if (limit == 0) return {};
  const bool sized = declaredSize && *declaredSize <= limit;
  if (sized && *declaredSize == 0) return {};
  // A stream never looks back further than its own output, and output stops at the declared size
  // or `limit`: no dictionary beyond that is needed, so a lying header cannot reserve gigabytes.
  const uint64_t most = std::max<uint64_t>(sized ? *declaredSize : limit, 4096);
  const uint32_t dictionary = uint32_t(std::min<uint64_t>(ReadU32(properties + 1), most));
  const uint32_t first = std::min(dictionary, kFirstDictionary);
  const uint64_t expected = sized ? *declaredSize : UINT64_MAX;
  Decoded d = Decode(properties[0], first, expected, data, size, limit);
  // A match reaching further back than the small dictionary is a data error that the full one
  // may not have: decode again with it (a reach beyond the output so far is damage either way).
  if (d.end == LZMA_DATA_ERROR && first < dictionary && d.bytes.size() > first)
    d = Decode(properties[0], dictionary, expected, data, size, limit);
  return std::move(d.bytes);
}

}  // namespace swf
