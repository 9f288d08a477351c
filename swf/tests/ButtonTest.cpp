// DefineButton and DefineButton2: records, states and actions per transition.
#include <gtest/gtest.h>

#include "swf/Button.h"
#include "swf/testing/SwfWriter.h"

namespace {

using swf::testing::TagStream;

swf::ButtonDefinition Read(const std::vector<uint8_t>& body, bool version2) {
  swf::Reader r(body.data(), body.size());
  return swf::ReadDefineButton(r, version2);
}

TEST(Button, Button2RecordsAndActionsPerTransition) {
  const auto body = TagStream::Button2Body(
      7, {{{1 | 2 | 4, 1, 1, 5, 0}}, {{8, 2, 2, 0, 0}}},
      {{swf::kOverUpToOverDown, {0x07}}, {swf::kIdleToOverUp | swf::kOverUpToIdle, {0x06, 0x07}}, {'a' << 9, {0x04}}},
      true);
  const swf::ButtonDefinition b = Read(body, true);
  EXPECT_EQ(b.id, 7);
  EXPECT_TRUE(b.trackAsMenu);
  ASSERT_EQ(b.records.size(), 2u);
  EXPECT_EQ(b.records[0].states, swf::kButtonUp | swf::kButtonOver | swf::kButtonDown);
  EXPECT_EQ(b.records[0].place.characterId, 1);
  EXPECT_DOUBLE_EQ(b.records[0].place.matrix.tx, 100);
  EXPECT_EQ(b.records[1].states, swf::kButtonHit);
  ASSERT_EQ(b.actions.size(), 3u);
  EXPECT_EQ(b.actions[0].transitions, swf::kOverUpToOverDown);
  EXPECT_EQ(b.actions[0].actions, (std::vector<uint8_t>{0x07, 0}));
  EXPECT_EQ(b.actions[1].transitions, swf::kIdleToOverUp | swf::kOverUpToIdle);
  EXPECT_EQ(b.actions[2].transitions, 0);
  EXPECT_EQ(b.actions[2].keyCode, 'a');
  EXPECT_EQ(b.actions[2].actions, (std::vector<uint8_t>{0x04, 0}));
}

TEST(Button, DefineButtonRunsItsActionsOnRelease) {
  const std::vector<uint8_t> body = {3, 0, 0x0F, 1, 0, 1, 0, 0, 0, 0x07, 0};
  const swf::ButtonDefinition b = Read(body, false);
  EXPECT_EQ(b.id, 3);
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0].states, 0x0F);
  ASSERT_EQ(b.actions.size(), 1u);
  EXPECT_EQ(b.actions[0].transitions, swf::kOverDownToOverUp);
  EXPECT_EQ(b.actions[0].actions, (std::vector<uint8_t>{0x07, 0}));
}

TEST(Button, CutBodiesKeepWhatWasRead) {
  const auto whole = TagStream::Button2Body(7, {{{1, 1, 1, 0, 0}}}, {{swf::kOverUpToOverDown, {0x07}}});
  for (size_t size = 2; size < whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
    const swf::ButtonDefinition b = Read(cut, true);
    EXPECT_EQ(b.id, 7) << size;
    EXPECT_LE(b.records.size(), 1u) << size;
  }
  EXPECT_THROW(Read({7}, true), swf::ParseError);
  // A condition whose size runs past the tag ends the list there.
  auto two = TagStream::Button2Body(7, {{{1, 1, 1, 0, 0}}}, {{swf::kOverUpToOverDown, {0x07}}, {swf::kOverDownToOverUp, {}}});
  const size_t first = 3 + size_t(two[3] | two[4] << 8);
  two[first] = 0xFF;
  two[first + 1] = 0x7F;
  const swf::ButtonDefinition b = Read(two, true);
  EXPECT_EQ(b.records.size(), 1u);
  EXPECT_TRUE(b.actions.empty());
}

TEST(Button, KeyPressCodes) {
  const struct {
    int code, ascii;
    uint8_t expected;
  } cases[] = {{37, 0, 1},  {39, 0, 2},   {36, 0, 3},  {35, 0, 4},  {45, 0, 5},   {46, 127, 6}, {8, 8, 8},
               {13, 13, 13}, {38, 0, 14}, {40, 0, 15}, {33, 0, 16}, {34, 0, 17}, {9, 9, 18},   {27, 27, 19},
               {32, 32, 32}, {65, 97, 97}, {65, 65, 65}, {16, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(swf::ButtonKeyCode(c.code, c.ascii), c.expected) << c.code;
}

}  // namespace
