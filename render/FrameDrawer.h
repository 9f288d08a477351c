// Draws a movie's frames into one pixel buffer, redrawing only what changed since the frame before,
// with the raster work split into bands over a few threads.
//
// The pixels come out exactly as a fresh draw of the whole frame gives them, whatever the number of
// threads: every band and every changed rectangle is drawn from the whole frame's calls, clipped
// (RasterRenderer::SetClip), and frames that cannot be drawn in parts are drawn whole on one thread.
#pragma once

#include <memory>
#include <vector>

#include "render/DrawList.h"

namespace render {

class FrameDrawer {
 public:
  // `threads` draw each frame (1 or more; more than 16 are 16). Starting threads may throw
  // std::system_error; then none run.
  explicit FrameDrawer(int threads = 1);
  ~FrameDrawer();  // joins the threads
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;

  // Anti-aliased edges (the default) or pixel centres only; a change redraws the next frame whole.
  void SetAntiAlias(bool on);
  // The next Draw redraws the whole buffer (after its pixels were lost or changed elsewhere).
  void Invalidate();

  // Brings `frame` to the buffer: `width` x `height` pixels over `background` (opaque). A new size,
  // background or quality, or a frame that needs it, redraws the whole buffer. Returns the
  // rectangles whose pixels changed (disjoint, inside the buffer). Throws std::bad_alloc; the
  // buffer is then redrawn whole by the next call.
  std::vector<PixelRect> Draw(DrawList frame, int width, int height, Rgba background);

  // The buffer: premultiplied 0xAARRGGBB, rows top to bottom, as the last Draw left it.
  const Image& Pixels() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The machine's cores, at least 1 and at most 8.
int DefaultDrawThreads();

}  // namespace render
