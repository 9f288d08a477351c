// Software renderer: paints the player's draw calls into a premultiplied 32-bit pixel buffer.
//
// Anti-aliased with exact area coverage computed in integers; colours and blending use integer
// arithmetic too, so a frame comes out bit-identical on every machine and compiler.
#pragma once

#include <memory>

#include "render/Renderer.h"

namespace render {

class RasterRenderer : public Renderer {
 public:
  // Draws into `target`, which must outlive the renderer and keep its size. A target whose pixel
  // vector is smaller than width * height is left untouched.
  explicit RasterRenderer(Image& target);
  ~RasterRenderer() override;
  RasterRenderer(const RasterRenderer&) = delete;
  RasterRenderer& operator=(const RasterRenderer&) = delete;

  // Fills the target (within the clip) with `color` (ignores masks and layers) and starts a new frame: the
  // filter work a frame may do (a few dozen full-target blurs) is available again. Groups whose
  // filters would go beyond it are composited unfiltered.
  void Clear(Rgba color);

  // On (the default): anti-aliased edges from exact pixel coverage, the player's "high" quality.
  // Off: each pixel is painted or not by whether its centre is inside, the "low" quality.
  void SetAntiAlias(bool on);

  // Draws and clears only within the rectangle [x0, x1) x [y0, y1) (clamped to the target; the
  // default is the whole target); pixels outside keep their values. Inside it the pixels come out
  // exactly as a draw of the whole target gives them, as long as the frame holds no filtered group
  // and no Alpha group: those act on the bounds of what their group drew, which a clip cuts.
  void SetClip(int x0, int y0, int x1, int y1);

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
  // Painted straight onto what lies beneath with the group's mode, without a buffer of its own.
  void FillInGroup(BlendMode mode, const Path& path, FillRule rule, const render::Paint& paint,
                   const Matrix& toDevice, const ColorTransform& colors) override;
  void StrokeInGroup(BlendMode mode, const Path& path, const Stroke& stroke, const render::Paint& paint,
                     const Matrix& toDevice, const ColorTransform& colors) override;

 private:
  struct State;
  void Paint(FillRule rule, const render::Paint& paint, const Matrix& toDevice, const ColorTransform& colors);
  // Whether a group of one call can be painted straight through with `mode`; sets it up if so.
  bool BeginGroupOfOne(BlendMode mode);
  std::unique_ptr<State> s_;
};

}  // namespace render
