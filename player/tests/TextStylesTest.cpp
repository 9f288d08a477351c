// Character formats per stretch of a field's text: HTML colours, ranges restyled, markup written
// back, and the colours the layout gives each run of glyphs.
#include <gtest/gtest.h>

#include <memory>

#include "player/Text.h"
#include "player/TextStyles.h"

namespace {

uint32_t Rgb(const render::Rgba& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

TEST(TextStyles, HtmlColourAttribute) {
  struct Case {
    const char* value;
    bool valid;
    uint32_t rgb;
  };
  const Case cases[] = {
      {"#234567", true, 0x234567},   {"#2", true, 0x2},           {"#abfg", true, 0xabf},
      {"#23456789a", true, 0x56789a},  // the last six digits count
      {"#   234567  ", true, 0x234567}, {"#\t234567", true, 0x234567}, {"#2 34567", true, 0x2},
      {"202020", false, 0},          {" #234567", false, 0},      {"#g101010", false, 0},
      {"# ", false, 0},              {"", false, 0},
  };
  for (const auto& c : cases) {
    render::Rgba color{1, 2, 3, 255};
    EXPECT_EQ(player::ParseHtmlColor(c.value, color), c.valid) << c.value;
    EXPECT_EQ(Rgb(color), c.valid ? c.rgb : 0x010203u) << c.value;
  }
}

TEST(TextStyles, MarkupGivesRunsAndWritesThemBack) {
  player::EditTextData e;
  e.textColor = {0, 0, 1, 255};
  ASSERT_TRUE(player::SetFieldContent(
      e, "<font color=\"#123456\">x<font color=\"#g\">in<u>n</u>er</font>x</font>y", true, true));
  EXPECT_EQ(e.text, "xinnerxy");
  EXPECT_EQ(Rgb(player::StyleAt(e, 0).color), 0x123456u);
  EXPECT_EQ(Rgb(player::StyleAt(e, 2).color), 0x123456u);  // an invalid colour keeps the outer one
  EXPECT_TRUE(player::StyleAt(e, 3).underline);
  EXPECT_FALSE(player::StyleAt(e, 4).underline);
  EXPECT_EQ(Rgb(player::StyleAt(e, 7).color), 0x000001u);
  const std::string html = player::FieldHtml(e);
  // The paragraph opens with its first character's font; a change of font opens another inside
  // it, with what differs, and going back closes it; underline wraps its own stretch.
  EXPECT_NE(html.find("COLOR=\"#123456\" LETTERSPACING=\"0\" KERNING=\"0\">xin<U>n</U>erx<FONT COLOR=\"#000001\">y"
                      "</FONT></FONT></P>"),
            std::string::npos)
      << html;
  // The same markup again changes nothing; plain text drops the formats.
  EXPECT_FALSE(player::SetFieldContent(
      e, "<font color=\"#123456\">x<font color=\"#g\">in<u>n</u>er</font>x</font>y", true, true));
  EXPECT_TRUE(player::SetFieldContent(e, "xinnerxy", false, true));
  EXPECT_TRUE(e.styles.empty());
}

TEST(TextStyles, RangesSplitAndMerge) {
  player::EditTextData e;
  e.text = "abcdef";
  player::RestyleRange(e, 1, 3, [](player::StyleRun& r) { r.color = {255, 0, 0, 255}; });
  ASSERT_EQ(e.styles.size(), 3u);
  EXPECT_EQ(e.styles[0].end, 1u);
  EXPECT_EQ(e.styles[1].end, 3u);
  EXPECT_EQ(e.styles[2].end, 6u);
  player::RestyleRange(e, 3, 99, [](player::StyleRun& r) { r.color = {255, 0, 0, 255}; });
  ASSERT_EQ(e.styles.size(), 2u);
  EXPECT_EQ(Rgb(player::StyleAt(e, 5).color), 0xFF0000u);
  // Back to the field's own colour everywhere: no runs are left.
  player::RestyleRange(e, 0, 6, [](player::StyleRun& r) { r.color = {0, 0, 0, 255}; });
  EXPECT_TRUE(e.styles.empty());
  EXPECT_EQ(player::ByteOffsetOf("a\xC3\xA9z", true, 2), 3u);
  EXPECT_EQ(player::ByteOffsetOf("a\xC3\xA9z", false, 2), 2u);
  EXPECT_EQ(player::ByteOffsetOf("az", true, 9), 2u);
}

// Font, size, bold and italic from the markup, read back per character.
TEST(TextStyles, MarkupFontsPerCharacter) {
  player::EditTextData e;
  e.height = 240;
  ASSERT_TRUE(player::SetFieldContent(
      e, "a<font face=\"Mono\" size=\"20\">b<b>c<i>d</i></b><font size=\"-4\">e</font></font>f", true, true));
  EXPECT_EQ(e.text, "abcdef");
  struct Case {
    size_t at;
    const char* face;
    double size;
    bool bold, italic;
  };
  const Case cases[] = {{0, "Times New Roman", 240, false, false}, {1, "Mono", 400, false, false},
                        {2, "Mono", 400, true, false},             {3, "Mono", 400, true, true},
                        {4, "Mono", 320, false, false},            {5, "Times New Roman", 240, false, false}};
  for (const auto& c : cases) {
    const player::StyleRun s = player::StyleAt(e, c.at);
    EXPECT_EQ(s.face, c.face) << c.at;
    EXPECT_DOUBLE_EQ(s.size, c.size) << c.at;
    EXPECT_EQ(s.bold, c.bold) << c.at;
    EXPECT_EQ(s.italic, c.italic) << c.at;
  }
  EXPECT_NE(player::FieldHtml(e).find("<FONT FACE=\"Mono\" SIZE=\"20\">b<B>c</B><B><I>d</I></B><FONT SIZE=\"16\">e"
                                      "</FONT></FONT>f</FONT></P>"),
            std::string::npos)
      << player::FieldHtml(e);
}

TEST(TextStyles, LayoutColoursEachRun) {
  player::EditTextData e;
  auto font = std::make_shared<player::Font>();
  font->glyphs.resize(3);
  font->codes = {'a', 'b', 'c'};
  e.font = font;
  e.bounds = {0, 4000, 0, 1000};
  e.textColor = {0, 0, 0, 255};
  ASSERT_TRUE(player::SetFieldContent(e, "a<font color='#00ff00'>b</font>c", true, true));
  player::LayOutText(e);
  ASSERT_EQ(e.runs.size(), 3u);
  EXPECT_EQ(Rgb(e.runs[0].color), 0u);
  EXPECT_EQ(Rgb(e.runs[1].color), 0x00FF00u);
  EXPECT_EQ(Rgb(e.runs[2].color), 0u);
  EXPECT_LT(e.runs[0].glyphs[0].second, e.runs[1].glyphs[0].second);
  EXPECT_LT(e.runs[1].glyphs[0].second, e.runs[2].glyphs[0].second);
}

}  // namespace
