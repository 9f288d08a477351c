// Text field logic: HTML read into plain text, the HTML written back, lines and scrolling.
#include <gtest/gtest.h>

#include <memory>

#include "player/Text.h"

namespace {

TEST(TextHtml, ParagraphsBreaksAndEntities) {
  struct Case {
    const char* html;
    bool paragraphs, condense;
    const char* plain;
  };
  const Case cases[] = {
      {"<p>a</p><p>b</p>", true, false, "a\rb"},
      {"<p>a</p><p>b</p>", false, false, "ab"},  // a single-line field from SWF 8 on
      {"a<br>b", true, false, "a\rb"},
      {"\n", true, false, "\r"},  // a line end in the markup is a break of its own
      {"a\r\nb", false, false, "a\rb"},
      {"&amp;&lt;p&gt;&quot;&apos;&bogus;", true, false, "&<p>\"'&bogus;"},
      {"a  \n\t b", true, true, "a b"},
      {"<font color=\"#ff0000\">x</font", true, false, "x"},  // cut short: the tag is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(player::PlainText(c.html, c.paragraphs, c.condense), c.plain) << c.html;
}

TEST(TextHtml, WrittenBackPerParagraph) {
  player::EditTextData e;
  auto font = std::make_shared<player::Font>();
  font->name = "Noto Sans";
  font->bold = true;
  e.font = font;
  e.height = 120;
  e.textColor = {0xAA, 0x00, 0x0B, 255};
  e.align = 2;
  e.text = "a<b\r";
  EXPECT_EQ(player::FieldHtml(e),
            "<P ALIGN=\"CENTER\"><FONT FACE=\"Noto Sans\" SIZE=\"6\" COLOR=\"#AA000B\" LETTERSPACING=\"0\" "
            "KERNING=\"0\"><B>a&lt;b</B></FONT></P>");
  e.text = "";
  EXPECT_EQ(player::FieldHtml(e),
            "<P ALIGN=\"CENTER\"><FONT FACE=\"Noto Sans\" SIZE=\"6\" COLOR=\"#AA000B\" LETTERSPACING=\"0\" "
            "KERNING=\"0\"><B></B></FONT></P>");
}

// Ten lines of 300 twips each (leading included) in a box that shows 1000 twips.
TEST(TextScroll, LastLinesShownWholeBoundTheScroll) {
  player::EditTextData e;
  e.bounds = {0, 2000, 0, 1080};
  for (int i = 0; i < 10; ++i) e.lines.push_back({100, 200, 60, 40});
  EXPECT_EQ(player::BottomLine(e, 1), 3);  // 3 lines take 260 * 3 + 40 * 2 = 860; 4 take 1160
  EXPECT_EQ(player::BottomLine(e, 9), 10);
  EXPECT_EQ(player::MaxScroll(e), 8);
  e.lines.resize(3);
  EXPECT_EQ(player::MaxScroll(e), 1);
  e.lines.clear();
  EXPECT_EQ(player::MaxScroll(e), 1);
}

}  // namespace
