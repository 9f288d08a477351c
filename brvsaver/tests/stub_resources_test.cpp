// The unfilled stub as shipped: each record once under language 2052, with the values it is built with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "brvsaver/records.h"
#include "peres/ImageWriter.h"
#include "peres/ResourceTable.h"

using namespace brvsaver;

namespace {

constexpr uint16_t kLang2052 = 2052;

peres::ResourceTable StubResources() {
  std::ifstream in(std::string("Z:") + BRVSAVER_PROGRAM, std::ios::binary);
  peres::Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return peres::ReadImageResources(image);
}

}  // namespace

TEST(StubResources, EveryRecordOnceUnder2052WithItsSize) {
  const auto table = StubResources();
  const auto* rcdata = &table.Types().at(peres::ResourceKey::Id(peres::kRtRcdata));
  struct Expected {
    const char* name;
    size_t size;
  } expected[] = {{"SCRSETTINGS", 32}, {"SWFMAINNAME", 38}, {"SWFDATA", 283}, {"BMPLOGO", 26494},
                  {"BMPBKGRD", 94},    {"LABEL00", 537},    {"LABEL01", 537}, {"LABEL02", 537},
                  {"LABEL03", 537},    {"LABEL04", 537},    {"LABEL05", 537}, {"LABEL06", 537},
                  {"LABEL07", 537},    {"LABEL08", 537},    {"LABEL09", 537}, {"BUTTON00", 537}};
  EXPECT_EQ(rcdata->size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    auto name = rcdata->find(peres::ResourceKey::Name(e.name));
    ASSERT_NE(name, rcdata->end());
    ASSERT_EQ(name->second.size(), 1u);
    EXPECT_EQ(name->second.begin()->first, kLang2052);
    EXPECT_EQ(name->second.begin()->second.data.size(), e.size);
  }
}

TEST(StubResources, ValuesAsBuilt) {
  const auto table = StubResources();
  auto bytes = [&](const char* name) {
    return table.Find(peres::ResourceKey::Id(peres::kRtRcdata), peres::ResourceKey::Name(name), kLang2052)->data;
  };
  auto settingsBytes = bytes("SCRSETTINGS");
  SaverSettings s = DecodeSaverSettings(settingsBytes.data(), settingsBytes.size());
  EXPECT_EQ(s.DialogWidth, 476);
  EXPECT_EQ(s.DialogHeight, 341);
  EXPECT_FALSE(s.ShowBackground);
  EXPECT_FALSE(s.Interactive);
  EXPECT_EQ(s.LogoLeft, 1);
  EXPECT_EQ(s.LogoTop, 1);

  auto name = bytes("SWFMAINNAME");
  EXPECT_EQ(DecodeMovieName(name.data(), name.size()), "{00000000-1111-2222-3333-444455556666}");

  auto swf = bytes("SWFDATA");
  EXPECT_EQ(std::string(swf.begin(), swf.begin() + 4), std::string("FWS\x04"));
  EXPECT_EQ(swf[4] | swf[5] << 8 | swf[6] << 16 | swf[7] << 24, 283);

  struct Bmp {
    const char* name;
    int width, height, bpp, colours;
  } bmps[] = {{"BMPLOGO", 164, 314, 4, 16}, {"BMPBKGRD", 8, 8, 1, 2}};
  for (const auto& b : bmps) {
    auto data = bytes(b.name);
    auto at32 = [&](size_t o) { return int(data[o] | data[o + 1] << 8 | data[o + 2] << 16 | data[o + 3] << 24); };
    EXPECT_EQ(std::string(data.begin(), data.begin() + 2), "BM");
    EXPECT_EQ(at32(18), b.width) << b.name;
    EXPECT_EQ(at32(22), b.height) << b.name;
    EXPECT_EQ(data[28], b.bpp) << b.name;
    EXPECT_EQ(at32(46), b.colours) << b.name;
  }

  struct Label {
    const char* name;
    int left, top, style;
    uint32_t color;
    bool link;
  } labels[] = {
      {"LABEL00", 194, 22, 1, 0xFF000008, false}, {"LABEL01", 207, 41, 0, 0xFF000008, false},
      {"LABEL02", 207, 57, 0, 0xFF000008, false}, {"LABEL03", 207, 75, 0, 0x00FF0000, true},
      {"LABEL04", 207, 93, 0, 0x00FF0000, true},  {"LABEL05", 188, 166, 0, 0xFF000008, false},
      {"LABEL06", 198, 182, 0, 0xFF000008, false}, {"LABEL07", 228, 145, 0, 0xFF000008, false},
      {"LABEL08", 210, 203, 0, 0xFF000008, false}, {"LABEL09", 176, 221, 0, 0x00FF0000, true},
      {"BUTTON00", 266, 274, 0, 0xFF000008, true},
  };
  for (const auto& e : labels) {
    SCOPED_TRACE(e.name);
    auto data = bytes(e.name);
    LabelRecord l = DecodeLabelRecord(data.data(), data.size());
    EXPECT_EQ(l.Left, e.left);
    EXPECT_EQ(l.Top, e.top);
    EXPECT_EQ(l.FontStyle, e.style);
    EXPECT_EQ(uint32_t(l.FontColor), e.color);
    EXPECT_TRUE(l.Visible);
    EXPECT_EQ(l.IsLink, e.link);
    EXPECT_EQ(l.FontName, "MS Sans Serif");
    EXPECT_EQ(l.FontSize, 8);
    EXPECT_FALSE(l.Text.empty());
    // Flags of the stub are -1 for on, 0 for off.
    EXPECT_EQ(data[529] & data[530] & data[531] & data[532], 0xFF);
  }
  auto button = bytes("BUTTON00");
  EXPECT_EQ(DecodeLabelRecord(button.data(), button.size()).Text, "OK");
}
