// The SWF container: the three signatures, and LZMA bodies whole, cut, damaged and with lying
// headers. The fixture drawing-order-lzma.swf is a corpus movie (drawing-order.swf) written as "ZWS"
// by make_lzma_fixture.py.
#include <gtest/gtest.h>
#include <lzma.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "swf/Container.h"
#include "swf/Lzma.h"

namespace swf {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(BRV_SWF_FIXTURES) + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The body of a container as it was read: header fields and tags.
Bytes BodyOf(const Container& c) {
  Bytes out = c.tags;
  out.push_back(uint8_t(c.header.frameCount));
  out.push_back(uint8_t(c.header.frameRate));
  return out;
}

bool StartsWith(const Bytes& whole, const Bytes& part) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// A raw LZMA stream without an end marker, as Flash authoring tools write them: the size is
// carried in the SWF header instead.
Bytes LzmaWithoutEndMarker(const Bytes& body, uint32_t dictionary = 1 << 16) {
  lzma_options_lzma options;
  EXPECT_FALSE(lzma_lzma_preset(&options, 6));
  options.dict_size = dictionary;
  options.ext_flags = 0;
  lzma_set_ext_size(options, body.size());
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Bytes out(body.size() + body.size() / 8 + 4096);
  size_t inPos = 0, outPos = 0;
  lzma_stream z = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_raw_encoder(&z, filters), LZMA_OK);
  z.next_in = body.data();
  z.avail_in = body.size();
  z.next_out = out.data();
  z.avail_out = out.size();
  EXPECT_EQ(lzma_code(&z, LZMA_FINISH), LZMA_STREAM_END);
  outPos = z.total_out;
  inPos = z.total_in;
  lzma_end(&z);
  EXPECT_EQ(inPos, body.size());
  out.resize(outPos);
  // The 5 property bytes: lc/lp/pb, then the dictionary size.
  Bytes props(5);
  props[0] = uint8_t((options.pb * 5 + options.lp) * 9 + options.lc);
  PutU32(props, 1, options.dict_size);
  out.insert(out.begin(), props.begin(), props.end());
  return out;
}

class LzmaContainer : public testing::Test {
 protected:
  void SetUp() override {
    zlibMovie = ReadFixture("drawing-order.swf");
    lzmaMovie = ReadFixture("drawing-order-lzma.swf");
    ASSERT_GT(lzmaMovie.size(), 40u);
    std::optional<Container> z = OpenContainer(zlibMovie.data(), zlibMovie.size());
    ASSERT_TRUE(z);
    reference = *z;
  }
  Bytes zlibMovie, lzmaMovie;
  Container reference;
};

TEST_F(LzmaContainer, ReadsTheSameMovieAsTheZlibForm) {
  std::optional<Container> c = OpenContainer(lzmaMovie.data(), lzmaMovie.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->header.compression, Compression::kLzma);
  EXPECT_EQ(reference.header.compression, Compression::kZlib);
  EXPECT_EQ(c->header.version, reference.header.version);
  EXPECT_EQ(c->header.fileLength, reference.header.fileLength);
  EXPECT_EQ(c->header.frameCount, reference.header.frameCount);
  EXPECT_EQ(c->header.frameRate, reference.header.frameRate);
  EXPECT_EQ(c->header.frameSize.xMax, reference.header.frameSize.xMax);
  EXPECT_EQ(c->tags, reference.tags);
}

TEST_F(LzmaContainer, StreamWithoutEndMarker) {
  // The whole body again (header fields and tags), as the zlib form inflates it.
  const Bytes inflated = InflateUpTo(zlibMovie.data() + 8, zlibMovie.size() - 8, 1 << 20);
  ASSERT_EQ(inflated.size(), reference.header.fileLength - 8u);
  Bytes movie(lzmaMovie.begin(), lzmaMovie.begin() + 12);
  Bytes stream = LzmaWithoutEndMarker(inflated);
  movie.insert(movie.end(), stream.begin(), stream.end());
  PutU32(movie, 8, uint32_t(stream.size() - 5));
  std::optional<Container> c = OpenContainer(movie.data(), movie.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tags, reference.tags);
}

// Each damaged form either is refused or keeps a prefix of the movie (cut) or something of bounded
// size (damaged); none may crash, which the sanitizer build checks.
TEST_F(LzmaContainer, CutAndDamaged) {
  const Bytes whole = BodyOf(reference);
  for (size_t cut : {size_t(8), size_t(16), size_t(17), size_t(18), size_t(30), lzmaMovie.size() / 2,
                     lzmaMovie.size() - 1}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::optional<Container> c = OpenContainer(lzmaMovie.data(), cut);
    if (cut < 30) {
      EXPECT_FALSE(c);
    }
    if (c) {
      EXPECT_TRUE(StartsWith(reference.tags, c->tags));
    }
  }
  for (size_t at = 17; at < lzmaMovie.size(); at += 7) {
    SCOPED_TRACE("damaged at " + std::to_string(at));
    Bytes damaged = lzmaMovie;
    damaged[at] ^= 0x5a;
    std::optional<Container> c = OpenContainer(damaged.data(), damaged.size());
    if (c) {
      EXPECT_LE(c->tags.size(), reference.tags.size());
    }
  }
}

TEST_F(LzmaContainer, HeaderFields) {
  struct Row {
    const char* what;
    size_t offset;
    uint32_t value;
    bool opens;
    bool whole;  // the tags come out complete
  } rows[] = {
      {"uncompressed length larger than the body", 4, 1u << 20, true, true},
      {"uncompressed length far beyond the limit", 4, 0xffffffffu, true, true},
      {"uncompressed length below the 8 bytes it counts", 4, 3, true, true},
      {"uncompressed length cutting the tags", 4, 8 + 40, true, false},
      {"uncompressed length of nothing", 4, 8, false, false},
      {"compressed length of nothing", 8, 0, true, true},
      {"compressed length far beyond the file", 8, 0xffffffffu, true, true},
      {"dictionary of 4 GB", 13, 0xffffffffu, true, true},
      {"dictionary of 0", 13, 0, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Bytes movie = lzmaMovie;
    PutU32(movie, r.offset, r.value);
    std::optional<Container> c = OpenContainer(movie.data(), movie.size());
    ASSERT_EQ(bool(c), r.opens);
    if (!c) continue;
    if (r.whole) {
      EXPECT_EQ(c->tags, reference.tags);
    } else {
      EXPECT_LT(c->tags.size(), reference.tags.size());
      EXPECT_TRUE(StartsWith(reference.tags, c->tags));
    }
  }
  Bytes badProperties = lzmaMovie;
  badProperties[12] = 225;  // lc/lp/pb beyond 4/4/4
  EXPECT_FALSE(OpenContainer(badProperties.data(), badProperties.size()));
}

TEST(LzmaDecode, StopsAtTheLimit) {
  const Bytes movie = ReadFixture("drawing-order-lzma.swf");
  ASSERT_GT(movie.size(), 17u);
  uint8_t props[kLzmaPropertiesSize];
  std::copy(movie.begin() + 12, movie.begin() + 17, props);
  for (size_t limit : {size_t(0), size_t(1), size_t(10), size_t(100)})
    EXPECT_EQ(LzmaDecodeUpTo(props, movie.data() + 17, movie.size() - 17, std::nullopt, limit).size(), limit);
  EXPECT_TRUE(LzmaDecodeUpTo(props, movie.data() + 17, 0, std::nullopt, 100).empty());
}

TEST(LzmaDecode, MatchFartherBackThanTheFirstDictionary) {
  // Incompressible bytes, then their start again: the repeat is a match 1.5 MB back.
  Bytes body(3u << 19);
  uint32_t x = 12345;
  for (uint8_t& b : body) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  const size_t unrepeated = LzmaWithoutEndMarker(body, 4u << 20).size();
  body.insert(body.end(), body.begin(), body.begin() + 4096);
  const Bytes stream = LzmaWithoutEndMarker(body, 4u << 20);
  ASSERT_LT(stream.size(), unrepeated + 1024);  // the repeat was written as a match
  uint8_t props[kLzmaPropertiesSize];
  std::copy(stream.begin(), stream.begin() + 5, props);
  EXPECT_EQ(LzmaDecodeUpTo(props, stream.data() + 5, stream.size() - 5, body.size(), 16u << 20), body);
}

TEST(Container, Signatures) {
  // An empty stage rectangle (5 bits), 12 frames a second, one frame.
  const Bytes plainBody = {0x00, 0x00, 0x0c, 0x01, 0x00};
  const struct {
    std::string signature;
    size_t bodyBytes;
    bool opens;
  } rows[] = {{"FWS", 5, true}, {"fws", 5, false}, {"ZWT", 5, false}, {"FWS", 2, false}, {"ZWS", 5, false},
              {"CWS", 5, false}};
  for (const auto& r : rows) {
    Bytes movie(r.signature.begin(), r.signature.end());
    movie.insert(movie.end(), {8, 13, 0, 0, 0});
    movie.insert(movie.end(), plainBody.begin(), plainBody.begin() + r.bodyBytes);
    EXPECT_EQ(bool(OpenContainer(movie.data(), movie.size())), r.opens) << r.signature << " " << r.bodyBytes;
  }
}

}  // namespace
}  // namespace swf
