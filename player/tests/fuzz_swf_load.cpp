// Loads any byte string as a movie and plays it a few frames with a renderer that draws nothing.
#include <cstddef>
#include <cstdint>

#include "player/Player.h"

namespace {

class NullRenderer : public render::Renderer {
 public:
  void Fill(const render::Path& path, render::FillRule, const render::Paint&, const render::Matrix&,
            const render::ColorTransform&) override {
    points += path.points.size();
  }
  void StrokePath(const render::Path& path, const render::Stroke&, const render::Paint&, const render::Matrix&,
                  const render::ColorTransform&) override {
    points += path.points.size();
  }
  void BeginMask() override { ++depth; }
  void EndMask() override {}
  void PopMask() override { --depth; }
  void PushLayer(render::BlendMode) override { ++depth; }
  void PopLayer() override { --depth; }
  size_t points = 0;
  int depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto movie = player::LoadMovie(data, size);
  if (!movie) return 0;
  // The allowance real movies had before scripts that test built-ins needed more: hostile loops
  // cost each input as little, and the limit itself is tested in player_test.
  player::Player p(movie, 200000);
  NullRenderer r;
  p.Render(r, render::Matrix());
  for (int i = 0; i < 4; ++i) {
    p.Advance();
    p.Render(r, render::Matrix::Scale(0.5, 0.5));
  }
  p.GotoFrame(1);
  p.GotoFrame(p.TotalFrames());
  p.SetLoop(false);
  p.Advance();
  p.Render(r, render::Matrix());
  if (r.depth != 0) __builtin_trap();  // masks and layers must pair up
  return 0;
}
