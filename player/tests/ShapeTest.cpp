// Shape records to paths: the two-sided fill model, strokes, style groups, morphs.
#include <gtest/gtest.h>

#include "player/ShapeBuilder.h"

namespace {

using swf::ShapeRecord;

// Builds small shapes from hand-written edge records and checks the paths, paints and strokes that
// come out of player::BuildShape and player::BuildMorph. A style record moves the pen and selects
// styles, and the line records after it run from point to point with those styles until the next
// style record. Style indices count from 1 within the current group and 0 means none, so fill 1 is
// fills[0]. The bounds and verb counts below describe the resulting paths without fixing at which
// corner a contour starts.
ShapeRecord Style(double x, double y, int fill0, int fill1, int line) {
  ShapeRecord r;
  r.kind = ShapeRecord::Kind::Style;
  r.hasMove = true;
  r.x = x;
  r.y = y;
  r.hasFill0 = r.hasFill1 = r.hasLine = true;
  r.fill0 = uint32_t(fill0);
  r.fill1 = uint32_t(fill1);
  r.line = uint32_t(line);
  return r;
}

ShapeRecord Line(double x, double y) {
  ShapeRecord r;
  r.kind = ShapeRecord::Kind::Line;
  r.x = x;
  r.y = y;
  return r;
}

swf::FillStyle Solid(uint8_t r, uint8_t g, uint8_t b) {
  swf::FillStyle f;
  f.color = {r, g, b, 255};
  return f;
}

int Count(const render::Path& p, render::Path::Verb v) {
  int n = 0;
  for (auto verb : p.verbs) n += verb == v;
  return n;
}

// Compared exactly, without a tolerance, which works because the tests expect small whole
// coordinates.
struct Box {
  double minX, minY, maxX, maxY;
  bool operator==(const Box& o) const {
    return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
  }
};

Box Bounds(const render::Path& p) {
  // The limits start inside out, so a path without points keeps minX above maxX and matches no
  // expected box.
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const auto& pt : p.points) {
    b.minX = std::min(b.minX, pt.x);
    b.minY = std::min(b.minY, pt.y);
    b.maxX = std::max(b.maxX, pt.x);
    b.maxY = std::max(b.maxY, pt.y);
  }
  return b;
}

TEST(ShapeBuilder, EdgesOfBothSidesJoinIntoOneClosedContourPerFill) {
  swf::StyleGroup g;
  g.fills = {Solid(255, 0, 0), Solid(0, 0, 255)};
  // Fill 2 gets three edges from the last line, (10,0) to (20,0) to (20,10) to (10,10). Only the
  // shared edge, taken backwards from (10,10) to (10,0), closes it, so each square ends up with
  // four lines.
  std::vector<ShapeRecord> records = {
      Style(0, 0, 0, 1, 0), Line(10, 0),
      Style(10, 0, 2, 1, 0), Line(10, 10),  // shared edge: fill 1 on one side, fill 2 on the other
      Style(10, 10, 0, 1, 0), Line(0, 10), Line(0, 0),
      Style(10, 0, 0, 2, 0), Line(20, 0), Line(20, 10), Line(10, 10),
  };
  auto geo = player::BuildShape({g}, records, false, nullptr);
  // Has to abort on a mismatch, since the loop and the checks after it index both layers.
  ASSERT_EQ(geo.layers.size(), 2u);
  const Box expected[] = {{0, 0, 10, 10}, {10, 0, 20, 10}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& path = geo.layers[i].path;
    EXPECT_FALSE(geo.layers[i].stroke);
    // A second Move would mean that the edges were left as separate pieces.
    EXPECT_EQ(Count(path, render::Path::Verb::Move), 1) << i;
    EXPECT_EQ(Count(path, render::Path::Verb::Line), 4) << i;
    EXPECT_EQ(path.points.front().x, path.points.back().x) << i;  // the walk came back to its start
    EXPECT_EQ(path.points.front().y, path.points.back().y) << i;
    EXPECT_TRUE(Bounds(path) == expected[i]) << i;
  }
  EXPECT_EQ(geo.layers[0].paint.color, (render::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(geo.layers[1].paint.color, (render::Rgba{0, 0, 255, 255}));
}

TEST(ShapeBuilder, StrokesFollowThePenAndCloseLoops) {
  swf::StyleGroup g;
  swf::LineStyle ls;
  ls.width = 40;
  g.lines = {ls};
  std::vector<ShapeRecord> records = {
      Style(0, 0, 0, 0, 1), Line(10, 0), Line(10, 10), Line(0, 0),  // closed triangle
      Style(50, 50, 0, 0, 1), Line(60, 50),                         // separate open segment
  };
  auto geo = player::BuildShape({g}, records, false, nullptr);
  ASSERT_EQ(geo.layers.size(), 1u);
  const auto& layer = geo.layers[0];
  EXPECT_TRUE(layer.stroke);
  EXPECT_EQ(layer.strokeStyle.width, 40);
  EXPECT_EQ(Count(layer.path, render::Path::Verb::Move), 2);
  // Only the triangle returns to its starting point; the segment from (50,50) ends at (60,50) and
  // stays open.
  EXPECT_EQ(Count(layer.path, render::Path::Verb::Close), 1);
  // A stroke that does not scale has its width in device pixels.
  g.lines[0].noHScale = true;
  // Copied out, because the geometry is a temporary that is gone after this statement.
  const render::Stroke unscaled = player::BuildShape({g}, records, false, nullptr).layers[0].strokeStyle;
  EXPECT_FALSE(unscaled.scaleStroke);
  // 40 twips at 20 to the pixel make 2.
  EXPECT_EQ(unscaled.width, 2);
  // NoClose keeps the loop open, so that it gets its caps.
  g.lines[0].noClose = true;
  EXPECT_EQ(Count(player::BuildShape({g}, records, false, nullptr).layers[0].path, render::Path::Verb::Close), 0);
}

TEST(ShapeBuilder, NewStyleGroupsDrawInOrderAfterTheirPredecessors) {
  swf::StyleGroup g1, g2;
  g1.fills = {Solid(1, 0, 0)};
  swf::LineStyle hairline;  // width 0: one device pixel
  g1.lines = {hairline};
  g2.fills = {Solid(2, 0, 0)};
  // Index 1 here means the first fill of g2, as the newStyles flag set below moves on to the next
  // group.
  ShapeRecord newStyles = Style(0, 0, 0, 1, 0);
  newStyles.newStyles = true;
  std::vector<ShapeRecord> records = {
      Style(0, 0, 0, 1, 1), Line(10, 0), Line(10, 10), Line(0, 0),
      newStyles, Line(5, 0), Line(5, 5), Line(0, 0),
  };
  auto geo = player::BuildShape({g1, g2}, records, false, nullptr);
  // The fill of g1, then its stroke, then the fill of g2, which has no lines.
  ASSERT_EQ(geo.layers.size(), 3u);
  EXPECT_FALSE(geo.layers[0].stroke);
  EXPECT_EQ(geo.layers[0].paint.color.r, 1);
  EXPECT_TRUE(geo.layers[1].stroke);
  EXPECT_FALSE(geo.layers[1].strokeStyle.scaleStroke);
  EXPECT_EQ(geo.layers[1].strokeStyle.width, 1);
  EXPECT_EQ(geo.layers[2].paint.color.r, 2);
}

TEST(ShapeBuilder, StyleIndicesOutOfRangeAreIgnored) {
  swf::StyleGroup g;
  g.fills = {Solid(1, 0, 0)};
  std::vector<ShapeRecord> records = {Style(0, 0, 7, 9, 3), Line(10, 0), Line(0, 10)};
  EXPECT_TRUE(player::BuildShape({g}, records, false, nullptr).layers.empty());
  EXPECT_TRUE(player::BuildShape({}, records, false, nullptr).layers.empty());
}

TEST(ShapeBuilder, BitmapFillsTakeTheImageAndItsMatrix) {
  auto image = std::make_shared<render::Image>();
  image->width = image->height = 2;
  image->pixels.assign(4, 0xff00ff00);
  swf::StyleGroup g;
  swf::FillStyle f;
  f.type = swf::FillStyle::kClippedBitmap;
  f.bitmapId = 7;
  // Each image pixel spans 20 units, so the 2 by 2 image covers the 40 by 40 square exactly.
  f.matrix.a = f.matrix.d = 20;
  g.fills = {f};
  std::vector<ShapeRecord> records = {Style(0, 0, 0, 1, 0), Line(40, 0), Line(40, 40), Line(0, 40), Line(0, 0)};
  // The builder asks for images by id; any id but 7 yields null here.
  auto geo = player::BuildShape({g}, records, false, [&](uint16_t id) {
    return id == 7 ? image : nullptr;
  });
  ASSERT_EQ(geo.layers.size(), 1u);
  const auto& paint = geo.layers[0].paint;
  EXPECT_EQ(paint.kind, render::Paint::Kind::Bitmap);
  EXPECT_EQ(paint.bitmap, image);
  EXPECT_FALSE(paint.repeat);
  EXPECT_TRUE(paint.smooth);
  EXPECT_EQ(paint.bitmapMatrix.a, 20);
}

TEST(ShapeBuilder, MorphInterpolatesEdgesAndColours) {
  swf::MorphShape m;
  m.startFills = {Solid(0, 0, 0)};
  m.endFills = {Solid(200, 100, 0)};
  // The end shape only moves the pen and selects no fill, so the fill has to come from the start
  // records.
  ShapeRecord endMove;
  endMove.kind = ShapeRecord::Kind::Style;
  endMove.hasMove = true;
  m.startRecords = {Style(0, 0, 0, 1, 0), Line(10, 0), Line(10, 10), Line(0, 10), Line(0, 0)};
  m.endRecords = {endMove, Line(30, 0), Line(30, 30), Line(0, 30), Line(0, 0)};
  struct Case {
    double t;
    double size;
    uint8_t red;
  };
  // Halfway, the side is 10 + (30 - 10) * 0.5 = 20 and red is 200 * 0.5 = 100; 0 and 1 must give
  // the two end shapes exactly.
  for (const Case& c : {Case{0, 10, 0}, Case{0.5, 20, 100}, Case{1, 30, 200}}) {
    auto geo = player::BuildMorph(m, c.t, nullptr);
    ASSERT_EQ(geo.layers.size(), 1u) << c.t;
    EXPECT_TRUE(Bounds(geo.layers[0].path) == (Box{0, 0, c.size, c.size})) << c.t;
    EXPECT_EQ(geo.layers[0].paint.color.r, c.red) << c.t;
  }
}

}  // namespace
