/*
 * Checks the ID3 reader on tags built byte by byte. Frame and Tag write the version 2 layouts,
 * sizes included, and Flatten turns what ReadId3 returns into "id=text" strings that compare in
 * one step. The text expected is UTF-8 whatever encoding the tag used. Version 1 tags, damaged
 * tags and unsynchronised ones are patched together in their own tests.
 */
#include "sound/Id3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A version 2 frame: id, then the size as the version writes it, no flags.
Bytes Frame(int version, const std::string& id, const Bytes& body) {
  Bytes f = Text(id);
  const uint32_t n = uint32_t(body.size());
  if (version == 2) {
    // Version 2.2 has three-letter ids and a three-byte size with no flags, so its frame header is
    // 6 bytes, not 10.
    f.insert(f.end(), {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  } else if (version == 3) {
    f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0, 0});
  } else {
    // Version 2.4 keeps seven bits of the size in each byte: 200 is written as 0, 0, 1, 72.
    f.insert(f.end(), {uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F), 0, 0});
  }
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

Bytes Tag(int version, const std::vector<Bytes>& frames, uint8_t flags = 0) {
  Bytes body;
  for (const Bytes& f : frames) body.insert(body.end(), f.begin(), f.end());
  const uint32_t n = uint32_t(body.size());
  // The tag's size is in seven-bit bytes in each version and leaves out these ten header bytes.
  Bytes tag = {'I', 'D', '3', uint8_t(version), 0, flags, uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F),
               uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)};
  tag.insert(tag.end(), body.begin(), body.end());
  tag.insert(tag.end(), {0xFF, 0xFB, 0x90, 0x00});  // the first audio frame's header
  return tag;
}

std::vector<std::string> Flatten(const std::vector<sound::Id3Frame>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(f.id + "=" + f.text);
  return out;
}

TEST(Id3, FramesOfEachVersionAndEncoding) {
  const Bytes latin1 = {0, 'C', 'a', 'f', 0xE9};
  // The mark FF FE makes the pairs little-endian. D83A DC01 is a surrogate pair, which must come
  // out as one character of four UTF-8 bytes.
  const Bytes utf16 = {1, 0xFF, 0xFE, 'A', 0, 0x3A, 0xD8, 0x01, 0xDC, 0, 0};  // "A" and U+1E801, then more
  const Bytes utf16Big = {2, 0, 'B', 0, 'e'};
  // The text ends at the zero, so the 'z' is dropped.
  const Bytes utf8 = {3, 'x', 0xC3, 0xA9, 0, 'z'};
  // A body over 127 bytes is needed to tell seven-bit sizes from plain ones.
  Bytes longText(200, 'g');
  longText[0] = 0;  // Latin-1
  const Bytes comment = {0, 'e', 'n', 'g', 'd', 'e', 's', 'c', 0, 'N', 'i', 'c', 'e'};
  // The description and the text each carry their own byte order mark, and the description ends at
  // a two-byte zero.
  const Bytes wideComment = {1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'O', 0, 'k', 0};
  // TXXX, WOAR and XYZ are missing from the expected lists because the reader leaves them out.
  // Version 2.2 ids come back under their four-letter names, such as TT2 as TIT2.
  struct Case {
    int version;
    std::vector<Bytes> frames;
    std::vector<std::string> expected;
  } cases[] = {
      {3,
       {Frame(3, "TIT2", latin1), Frame(3, "TPE1", utf16), Frame(3, "TALB", utf16Big), Frame(3, "TXXX", latin1),
        Frame(3, "WOAR", Text("http://x")), Frame(3, "COMM", comment), Frame(3, "COMM", wideComment)},
       {"TIT2=Caf\xC3\xA9", "TPE1=A\xF0\x9E\xA0\x81", "TALB=Be", "COMM=Nice", "COMM=Ok"}},
      {4, {Frame(4, "TYER", utf8), Frame(4, "TCON", longText)}, {"TYER=x\xC3\xA9", "TCON=" + std::string(199, 'g')}},
      {2, {Frame(2, "TT2", latin1), Frame(2, "COM", comment), Frame(2, "XYZ", latin1)}, {"TIT2=Caf\xC3\xA9", "COMM=Nice"}},
  };
  for (const Case& c : cases) {
    const Bytes tag = Tag(c.version, c.frames);
    EXPECT_EQ(Flatten(sound::ReadId3(tag.data(), tag.size())), c.expected) << "version 2." << c.version;
  }
}

TEST(Id3, VersionOneTagAtTheEnd) {
  // The filler in front means the tag can only be found by counting 128 bytes back from the end.
  Bytes file(300, 0x55);
  Bytes tag(128, 0);
  std::string fields = "TAGTitle";
  std::copy(fields.begin(), fields.end(), tag.begin());
  std::string artist = "Artist  ";
  // Fields sit at fixed offsets: title 3, artist 33, album 63, year 93, comment 97. Trailing
  // spaces are trimmed, and the album, left zero, gives no frame.
  std::copy(artist.begin(), artist.end(), tag.begin() + 33);
  tag[93] = '1';
  tag[94] = '9';
  tag[95] = '9';
  tag[96] = '9';
  tag[97] = 'c';
  // Byte 125 is still zero, which marks byte 126 as a track number and not comment text.
  tag[126] = 7;  // version 1.1 track
  tag[127] = 17;
  file.insert(file.end(), tag.begin(), tag.end());
  EXPECT_EQ(Flatten(sound::ReadId3(file.data(), file.size())),
            (std::vector<std::string>{"TIT2=Title", "TPE1=Artist", "TYER=1999", "COMM=c", "TRCK=7", "TCON=17"}));
}

TEST(Id3, DamagedTagsGiveWhatIsWhole) {
  // Each frame takes 10 + 4 = 14 bytes, so the byte changed below is the low one of the second
  // frame's size: 4 becomes 127.
  Bytes tag = Tag(3, {Frame(3, "TIT2", {0, 'O', 'n', 'e'}), Frame(3, "TALB", {0, 'T', 'w', 'o'})});
  // The second frame's size runs past the tag: only the first is read.
  tag[10 + 14 + 7] = 0x7F;
  EXPECT_EQ(Flatten(sound::ReadId3(tag.data(), tag.size())), (std::vector<std::string>{"TIT2=One"}));
  // Cut inside the header, no tag, nothing at all: no frames.
  EXPECT_TRUE(sound::ReadId3(tag.data(), 7).empty());
  const Bytes audio = {0xFF, 0xFB, 0x90, 0x00};
  EXPECT_TRUE(sound::ReadId3(audio.data(), audio.size()).empty());
  EXPECT_TRUE(sound::ReadId3(nullptr, 0).empty());
  // Unsynchronised: 0xFF 0x00 reads as 0xFF; the frame's size counts what is read.
  Bytes frame = Frame(3, "TIT2", {0, 'a', 0xFF, 'b'});
  // Goes in right after the 0xFF. The frame's size stays 4, while Tag counts the 15 bytes stored.
  frame.insert(frame.begin() + 10 + 3, 0x00);
  Bytes unsynced = Tag(3, {frame}, 0x80);
  EXPECT_EQ(Flatten(sound::ReadId3(unsynced.data(), unsynced.size())), (std::vector<std::string>{"TIT2=a\xC3\xBF" "b"}));
}

}  // namespace
