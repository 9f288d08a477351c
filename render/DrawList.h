// A frame's draw calls, recorded so that they can be drawn later, more than once, in parts and on
// several threads, and compared with the previous frame's to find what changed.
//
// Each drawing call carries its device bounds (a rectangle no pixel it paints lies outside) and a
// key: a hash of everything that decides its pixels, including the masks and groups it is drawn
// in. Two calls with equal keys paint the same pixels, so a frame's changes are the calls whose
// keys the other frame lacks. Nothing here throws but std::bad_alloc.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace render {

// Whole device pixels, half-open: [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  bool Intersects(const PixelRect& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1 && !Empty() && !o.Empty();
  }
  bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};
PixelRect Union(const PixelRect& a, const PixelRect& b);
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

struct DrawCommand {
  enum class Op : uint8_t { Fill, Stroke, BeginMask, EndMask, PopMask, PushLayer, PushFilteredLayer, PopLayer };
  Op op = Op::Fill;
  // Fill and Stroke:
  Path path;
  FillRule rule = FillRule::NonZero;
  Stroke stroke;
  render::Paint paint;
  Matrix toDevice;
  ColorTransform colors;
  PixelRect bounds;   // device pixels that the call may paint (unclipped: may reach past the target)
  uint64_t key = 0;   // the call and the masks and groups around it
  bool buildsMask = false;  // drawn between BeginMask and EndMask: shapes a mask, paints nothing
  // PushLayer and PushFilteredLayer:
  BlendMode mode = BlendMode::Normal;
  std::vector<Filter> filters;
};

struct DrawList {
  std::vector<DrawCommand> commands;
  // True when a group's result depends on the bounds of all it drew (a filtered group, or an
  // Alpha group): such a frame cannot be drawn in parts and is always drawn whole.
  bool needsWholeFrame = false;
};

// Records the calls of a frame into a DrawList.
class DrawListRecorder : public Renderer {
 public:
  void Fill(const Path& path, FillRule rule, const Paint& paint, const Matrix& toDevice,
            const ColorTransform& colors) override;
  void StrokePath(const Path& path, const Stroke& stroke, const Paint& paint, const Matrix& toDevice,
                  const ColorTransform& colors) override;
  void BeginMask() override;
  void EndMask() override;
  void PopMask() override;
  void PushLayer(BlendMode mode) override;
  void PushFilteredLayer(BlendMode mode, const std::vector<Filter>& filters) override;
  void PopLayer() override;

  // The frame recorded so far; the recorder starts a new one.
  DrawList Take();

 private:
  struct Scope {
    bool mask = false;      // a mask (else a group)
    bool building = false;  // a mask still being built
    uint64_t key = 0;       // what the calls inside inherit
  };
  uint64_t ContextKey() const { return scopes_.empty() ? 0 : scopes_.back().key; }
  void AddPaintCall(DrawCommand&& c);

  DrawList list_;
  std::vector<Scope> scopes_;
  uint64_t scopeCount_ = 0;  // scopes opened in this frame: each gets its own identity
};

// Calls `out` with the recorded calls [first, end) in order. With `clip` given, drawing calls whose
// bounds miss it are left out (the renderer is expected to draw only within it; see
// RasterRenderer::SetClip).
void Replay(const DrawList& list, Renderer& out, const PixelRect* clip = nullptr, size_t first = 0,
            size_t end = SIZE_MAX);

// How many calls from the start the two lists share (same calls, masks and groups), cut back to a
// point where no mask or group is open: drawing that many calls of either gives the same pixels.
size_t SharedStart(const DrawList& a, const DrawList& b);

}  // namespace render
