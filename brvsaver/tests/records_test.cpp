/*
 * Checks how raw resource bytes become settings, labels, a movie name and options, and how font
 * faces and heights are derived, all without starting the saver. The helpers write numbers and
 * text at fixed offsets into byte buffers, which the tests then hand to the decoders. The binary
 * decoders must throw on input that is too short, whereas the options text falls back to defaults
 * for whatever it lacks or garbles.
 */
#include "brvsaver/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Errors.h"

using namespace brvsaver;

namespace {

// Writes the lowest byte first, so 0x01020304 is stored as 04 03 02 01. Going byte by byte, it
// works at odd offsets as well. The buffer must already reach to `at` + 4.
void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Writes no terminating NUL: a shorter text ends at the zeros already in the buffer, and one of
// 256 bytes fills its field with no NUL at all.
void PutText(std::vector<uint8_t>& b, std::size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}

// Builds a whole record: text in bytes 0 to 255, two positions, the font name in 264 to 519, then
// one style byte. That single byte puts the four numbers after it at odd offsets; the last one
// ends at byte 536, which makes 537 bytes.
std::vector<uint8_t> Label(const std::string& text, int32_t left, int32_t top, const std::string& font,
                           uint8_t style, int32_t size, uint32_t color, uint32_t visible, uint32_t link) {
  std::vector<uint8_t> b(kLabelRecordSize, 0);
  PutText(b, 0, text);
  Put32(b, 256, uint32_t(left));
  Put32(b, 260, uint32_t(top));
  PutText(b, 264, font);
  b[520] = style;
  Put32(b, 521, uint32_t(size));
  Put32(b, 525, color);
  Put32(b, 529, visible);
  Put32(b, 533, link);
  return b;
}

}  // namespace

TEST(SaverSettings, DecodesEveryWordLittleEndian) {
  std::vector<uint8_t> b(40, 0xEE);  // bytes behind the record are ignored
  // The values probe the conversions: 0x80000000 and -7 must come out signed, and the two flags
  // hold nonzero values other than 1.
  const uint32_t words[8] = {476, 341, 0xFFFFFFFF, 0x01020304, 0x80000000, 2, uint32_t(-7), 1};
  for (int i = 0; i < 8; ++i) Put32(b, 4 * i, words[i]);
  SaverSettings s = DecodeSaverSettings(b.data(), b.size());
  EXPECT_EQ(s.DialogWidth, 476);
  EXPECT_EQ(s.DialogHeight, 341);
  EXPECT_TRUE(s.ShowBackground);  // -1 is on
  EXPECT_EQ(s.Word3, 0x01020304);
  EXPECT_EQ(s.Word4, INT32_MIN);
  EXPECT_TRUE(s.Interactive);  // 2 is on
  EXPECT_EQ(s.LogoLeft, -7);
  EXPECT_EQ(s.LogoTop, 1);

  // Offsets 8 and 20 are words 2 and 5, the two flags. This time the length passed is exactly the
  // 32 bytes of the record.
  Put32(b, 8, 0);
  Put32(b, 20, 0);
  s = DecodeSaverSettings(b.data(), 32);
  EXPECT_FALSE(s.ShowBackground);
  EXPECT_FALSE(s.Interactive);
}

TEST(LabelRecord, DecodesFieldsAtOddOffsets) {
  // The style 0xF5 is 1111 0101 in binary; its low half, 0101, leaves bits 0 and 2, bold and
  // underline.
  auto b = Label("&Visit us", -3, 274, "Arial", 0xF5, 12, 0xFF000008, 0xFFFFFFFF, 1);
  LabelRecord l = DecodeLabelRecord(b.data(), b.size());
  EXPECT_EQ(l.Text, "&Visit us");
  EXPECT_EQ(l.Left, -3);
  EXPECT_EQ(l.Top, 274);
  EXPECT_EQ(l.FontName, "Arial");
  EXPECT_EQ(l.FontStyle, fsBold | fsUnderline);  // bits 4..7 dropped
  EXPECT_EQ(l.FontSize, 12);
  EXPECT_EQ(l.FontColor, int32_t(0xFF000008));
  EXPECT_TRUE(l.Visible);
  EXPECT_TRUE(l.IsLink);
}

TEST(LabelRecord, TextFields) {
  struct Case {
    std::string text;
    std::size_t expectedLength;
  } cases[] = {{std::string(256, 'x'), 256}, {"", 0}, {"abc\0def", 3}};
  for (const auto& c : cases) {
    auto b = Label("", 0, 0, "", 0, 8, 0, 0, 0);
    PutText(b, 0, c.text);
    PutText(b, 264, c.text);
    LabelRecord l = DecodeLabelRecord(b.data(), b.size());
    EXPECT_EQ(l.Text.size(), c.expectedLength);
    EXPECT_EQ(l.FontName.size(), c.expectedLength);  // a full field reads to its end, never beyond
  }
  // The temporary vector lives until the end of the whole statement, so its data stays valid
  // during the call.
  LabelRecord l = DecodeLabelRecord(Label("", 0, 0, "", 0, 8, 0, 0, 0).data(), kLabelRecordSize);
  EXPECT_FALSE(l.Visible);
  EXPECT_FALSE(l.IsLink);
}

TEST(MovieName, TakesAll38BytesIncludingNul) {
  std::string name = "{00000000-1111-2222-3333-444455556666}";
  EXPECT_EQ(DecodeMovieName(name.data(), name.size()), name);
  std::string withNul = name;
  withNul[5] = '\0';
  // The input is 42 bytes long, but only the first 38 are taken. Unlike a label's text, the name
  // does not stop at a NUL.
  EXPECT_EQ(DecodeMovieName((withNul + "tail").data(), 42), withNul);
}

TEST(Records, ShortResourceIsAReadErrorNeverAnOverread) {
  struct Case {
    std::size_t size;
    // Selects the decoder: 0 settings, 1 label, 2 movie name. Each one gets no bytes at all and
    // then one byte too few: 31 of 32, 536 of 537, 37 of 38.
    int which;
  } cases[] = {{0, 0}, {31, 0}, {0, 1}, {536, 1}, {0, 2}, {37, 2}};
  for (const auto& c : cases) {
    // Heap-exact buffers, so ASan would see a read past the end.
    std::vector<uint8_t> b(c.size, 0x41);
    // An empty resource is passed as null, so the size has to be checked before the data is
    // touched.
    const void* data = c.size ? b.data() : nullptr;
    try {
      if (c.which == 0) DecodeSaverSettings(data, c.size);
      if (c.which == 1) DecodeLabelRecord(data, c.size);
      if (c.which == 2) DecodeMovieName(data, c.size);
      ADD_FAILURE() << "no error for size " << c.size;
    } catch (const brv::EReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
}

TEST(FontRules, FaceAndHeight) {
  // Windows keeps a face name in 32 characters including the NUL, which leaves 31.
  EXPECT_EQ(FontFaceOf(std::string(40, 'F')), std::string(31, 'F'));
  EXPECT_EQ(FontFaceOf("MS Sans Serif"), "MS Sans Serif");
  EXPECT_EQ(FontFaceOf(""), "");

  // The height is points * dpi / 72, rounded to the nearest whole number and negated: 8 * 96 / 72
  // = 10.67 gives -11, and 8 * 120 / 72 = 13.33 gives -13. A negative point size turns the sign
  // around.
  struct Case {
    int32_t points, dpi, height;
  } sizes[] = {{8, 96, -11}, {8, 120, -13}, {12, 96, -16}, {9, 96, -12}, {0, 96, 0}, {-8, 96, 11}};
  for (const auto& c : sizes) EXPECT_EQ(FontHeightFor(c.points, c.dpi), c.height) << c.points << "@" << c.dpi;
}

TEST(SaverOptions, ReadsKnownLinesAndKeepsDefaultsForTheRest) {
  struct Case {
    const char* text;
    bool sound;
    MonitorMode monitors;
  } cases[] = {
      {"", true, MonitorMode::Primary},
      {"sound=off\nmonitors=all\n", false, MonitorMode::All},
      {"Sound = OFF\r\nMONITORS= All\r\n", false, MonitorMode::All},  // case and blanks, CR LF
      {"sound=loud\nmonitors=some\n", true, MonitorMode::Primary},    // unknown values
      {"colour=red\nsound\n=off\nsound=off", false, MonitorMode::Primary},  // unknown key, no '=', no line end
      {"sound=off\nsound=on\n", true, MonitorMode::Primary},           // the last line wins
  };
  for (const Case& c : cases) {
    SaverOptions o = DecodeSaverOptions(c.text, std::strlen(c.text));
    EXPECT_EQ(o.Sound, c.sound) << c.text;
    EXPECT_EQ(o.Monitors, c.monitors) << c.text;
  }
  // Null data gives the defaults even with a nonzero length, and nothing is read.
  EXPECT_TRUE(DecodeSaverOptions(nullptr, 5).Sound);
}
