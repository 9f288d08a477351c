// Frames drawn in parts (only what changed, in bands over threads) against fresh whole draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "render/Damage.h"
#include "render/FrameDrawer.h"
#include "render/RasterRenderer.h"
#include "render/tests/TestImage.h"

namespace render {
namespace {

using testing::Rect;

Paint SolidPaint(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  Paint p;
  p.color = {r, g, b, a};
  return p;
}

Path Circle(double cx, double cy, double radius) {
  Path p;
  p.MoveTo(cx + radius, cy);
  p.QuadTo(cx + radius, cy + radius, cx, cy + radius);
  p.QuadTo(cx - radius, cy + radius, cx - radius, cy);
  p.QuadTo(cx - radius, cy - radius, cx, cy - radius);
  p.QuadTo(cx + radius, cy - radius, cx + radius, cy);
  return p;
}

// A scene: what frame `t` draws.
using Scene = std::function<void(Renderer&, int t)>;

struct SceneCase {
  std::string name;
  Scene draw;
};

void Background(Renderer& r) {
  Paint sky;
  sky.kind = Paint::Kind::Gradient;
  sky.gradient.matrix = {0, 0.01, -0.01, 0, 100, 80};
  sky.gradient.stops = {{0, {10, 20, 60, 255}}, {255, {200, 90, 120, 255}}};
  r.Fill(Rect(0, 0, 200, 160), FillRule::NonZero, sky, {}, {});
}

const SceneCase kScenes[] = {
    {"moving_shapes",
     [](Renderer& r, int t) {
       Background(r);
       r.Fill(Circle(20 + 7 * t, 40, 15), FillRule::NonZero, SolidPaint(250, 200, 60, 200), {}, {});
       Stroke s;
       s.width = 3;
       s.join = LineJoin::Miter;
       r.StrokePath(Rect(150 - 5 * t, 100, 180 - 5 * t, 130), s, SolidPaint(255, 255, 255), {}, {});
       for (int i = 0; i < 8; ++i)  // bars whose heights change
         r.Fill(Rect(10 + 22 * i, 150 - (10 + (i * 7 + t * 5) % 40), 24 + 22 * i, 150), FillRule::NonZero,
                SolidPaint(120, 200, 255, 180), {}, {});
     }},
    {"turning_and_colour",
     [](Renderer& r, int t) {
       Background(r);
       const double a = 0.3 * t;
       Matrix m{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 100, 80};
       ColorTransform cx;
       cx.mulA = 0.5f + 0.05f * float(t % 8);
       r.Fill(Rect(-30, -10, 30, 10), FillRule::EvenOdd, SolidPaint(90, 255, 140), m, cx);
     }},
    {"masks",
     [](Renderer& r, int t) {
       Background(r);
       r.BeginMask();
       r.Fill(Circle(60 + 4 * t, 70, 35), FillRule::NonZero, SolidPaint(0, 0, 0), {}, {});
       r.EndMask();
       r.Fill(Rect(20, 20, 180, 120), FillRule::NonZero, SolidPaint(255, 120, 20), {}, {});
       r.BeginMask();  // nested, still
       r.Fill(Rect(40, 40, 120, 100), FillRule::NonZero, SolidPaint(0, 0, 0), {}, {});
       r.EndMask();
       r.Fill(Rect(0, 50, 200, 60), FillRule::NonZero, SolidPaint(20, 20, 255), {}, {});
       r.PopMask();
       r.PopMask();
       r.Fill(Circle(150, 120, 10 + t), FillRule::NonZero, SolidPaint(255, 255, 255, 128), {}, {});
     }},
    {"groups_and_blends",
     [](Renderer& r, int t) {
       Background(r);
       r.PushLayer(BlendMode::Multiply);
       r.Fill(Rect(30 + 3 * t, 30, 90 + 3 * t, 90), FillRule::NonZero, SolidPaint(200, 100, 50), {}, {});
       r.PushLayer(BlendMode::Layer);
       r.Fill(Circle(100, 80, 30), FillRule::NonZero, SolidPaint(50, 200, 90, 150), {}, {});
       r.PopLayer();
       r.PopLayer();
       r.PushLayer(BlendMode::Erase);
       r.Fill(Rect(140, 10 + 2 * t, 170, 40 + 2 * t), FillRule::NonZero, SolidPaint(0, 0, 0, 200), {}, {});
       r.PopLayer();
       if (t % 3 == 0) {  // a group that comes and goes shifts the ones after it
         r.PushLayer(BlendMode::Screen);
         r.Fill(Rect(0, 0, 20, 20), FillRule::NonZero, SolidPaint(90, 90, 90), {}, {});
         r.PopLayer();
       }
       r.PushLayer(BlendMode::Difference);
       r.Fill(Rect(120, 100, 190, 150), FillRule::NonZero, SolidPaint(255, 255, 255), {}, {});
       r.PopLayer();
     }},
    {"filters_and_alpha_some_frames",
     [](Renderer& r, int t) {
       Background(r);
       if (t % 2 == 0) {
         Filter blur;
         blur.blurX = blur.blurY = 6;
         r.PushFilteredLayer(BlendMode::Normal, {blur});
         r.Fill(Circle(50 + 2 * t, 50, 20), FillRule::NonZero, SolidPaint(255, 255, 0), {}, {});
         r.PopLayer();
       } else {
         r.PushLayer(BlendMode::Layer);
         r.Fill(Rect(10, 10, 190, 150), FillRule::NonZero, SolidPaint(0, 90, 200), {}, {});
         r.PushLayer(BlendMode::Alpha);
         r.Fill(Circle(100, 80, 20 + t), FillRule::NonZero, SolidPaint(0, 0, 0, 160), {}, {});
         r.PopLayer();
         r.PopLayer();
       }
       r.Fill(Rect(150, 20 + t, 170, 40 + t), FillRule::NonZero, SolidPaint(255, 0, 0), {}, {});
     }},
    {"off_target_and_huge",
     [](Renderer& r, int t) {
       Background(r);
       r.Fill(Rect(-500 + 30 * t, -20, -400 + 30 * t, 400), FillRule::NonZero, SolidPaint(255, 255, 255), {}, {});
       r.Fill(Rect(-1e12, 70, 1e12, 75 + t), FillRule::NonZero, SolidPaint(0, 255, 0), {}, {});
     }},
};

Image WholeFrame(const Scene& scene, int t, int w, int h, Rgba bg, bool antiAlias) {
  Image img = testing::Canvas(w, h);
  RasterRenderer r(img);
  r.SetAntiAlias(antiAlias);
  r.Clear(bg);
  scene(r, t);
  return img;
}

class FrameDrawerScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(FrameDrawerScenes, EveryFrameEqualsAWholeDrawWhateverTheThreads) {
  const Rgba bg{8, 10, 40, 255};
  for (bool antiAlias : {true, false}) {
    for (int threads : {1, 3, 16}) {
      FrameDrawer drawer(threads);
      drawer.SetAntiAlias(antiAlias);
      for (int t = 0; t < 12; ++t) {
        // The size changes once on the way: a new buffer, drawn whole.
        const int w = t < 6 ? 200 : 211, h = t < 6 ? 160 : 173;
        DrawListRecorder rec;
        GetParam().draw(rec, t);
        drawer.Draw(rec.Take(), w, h, bg);
        const Image want = WholeFrame(GetParam().draw, t, w, h, bg, antiAlias);
        ASSERT_EQ(drawer.Pixels().pixels, want.pixels)
            << GetParam().name << " frame " << t << " threads " << threads << " aa " << antiAlias;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameDrawerScenes, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return info.param.name; });

TEST(FrameDrawer, ReportsOnlyWhatChanged) {
  FrameDrawer drawer(2);
  auto frame = [](double x) {
    DrawListRecorder rec;
    rec.Fill(Rect(0, 0, 100, 100), FillRule::NonZero, SolidPaint(0, 0, 0), {}, {});
    rec.Fill(Rect(x, 10, x + 10, 20), FillRule::NonZero, SolidPaint(255, 0, 0), {}, {});
    return rec.Take();
  };
  const Rgba bg{0, 0, 0, 255};
  auto first = drawer.Draw(frame(10), 100, 100, bg);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], (PixelRect{0, 0, 100, 100}));
  EXPECT_TRUE(drawer.Draw(frame(10), 100, 100, bg).empty());  // nothing moved
  auto moved = drawer.Draw(frame(60), 100, 100, bg);         // the old place and the new one
  long long area = 0;
  for (const PixelRect& r : moved) area += r.Area();
  EXPECT_LT(area, 2000);
  bool coversOld = false, coversNew = false;
  for (const PixelRect& r : moved) {
    coversOld = coversOld || (r.x0 <= 10 && r.x1 >= 20 && r.y0 <= 10 && r.y1 >= 20);
    coversNew = coversNew || (r.x0 <= 60 && r.x1 >= 70 && r.y0 <= 10 && r.y1 >= 20);
  }
  EXPECT_TRUE(coversOld && coversNew);
  auto recoloured = drawer.Draw(frame(60), 100, 100, {1, 2, 3, 255});  // new background: all
  ASSERT_EQ(recoloured.size(), 1u);
  EXPECT_EQ(recoloured[0], (PixelRect{0, 0, 100, 100}));
}

TEST(Damage, RegionStaysDisjointAndSmall) {
  std::vector<PixelRect> region;
  const PixelRect target{0, 0, 1000, 1000};
  for (int i = 0; i < 200; ++i) AddToRegion(region, {(i * 37) % 950, (i * 53) % 950, (i * 37) % 950 + 30, (i * 53) % 950 + 20}, target);
  EXPECT_LE(region.size(), 12u);
  for (size_t i = 0; i < region.size(); ++i)
    for (size_t j = i + 1; j < region.size(); ++j) EXPECT_FALSE(region[i].Intersects(region[j]));
  for (int i = 0; i < 200; ++i) {
    const PixelRect r{(i * 37) % 950, (i * 53) % 950, (i * 37) % 950 + 30, (i * 53) % 950 + 20};
    // Every added rectangle is covered: each of its pixels lies in some rectangle of the region.
    for (int y = r.y0; y < r.y1; y += 7)
      for (int x = r.x0; x < r.x1; x += 7) {
        bool in = false;
        for (const PixelRect& q : region) in = in || (x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1);
        ASSERT_TRUE(in) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace render
