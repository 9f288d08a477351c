#include "render/RasterRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/Blend.h"
#include "render/Filters.h"
#include "render/Geometry.h"
#include "render/Paint.h"
#include "render/PixelMath.h"
#include "render/Rasterizer.h"
#include "render/SpanBlend.h"

namespace render {

namespace {

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open; empty when x0 >= x1 or y0 >= y1
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  void Add(int x, int y, int len) {
    if (Empty()) {
      *this = {x, y, x + len, y + 1};
      return;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + len), y1 = std::max(y1, y + 1);
  }
};

struct Layer {
  std::vector<uint32_t> pixels;
  BlendMode mode = BlendMode::Normal;
  Rect dirty;
  std::vector<Filter> filters;
};

struct Mask {
  std::vector<uint8_t> coverage;
  bool building = true;
  Rect bounds;  // coverage is zero outside
};

}  // namespace

struct RasterRenderer::State {
  explicit State(Image& t) : target(t) {}
  Image& target;
  int width = 0, height = 0;
  Rect clip;  // pixels outside are neither drawn nor read
  bool antiAlias = true;
  Rasterizer raster;
  Polylines lines;
  PaintSource source;
  std::vector<Layer> layers;
  std::vector<Mask> masks;
  std::vector<std::vector<uint32_t>> layerPool;
  std::vector<std::vector<uint8_t>> maskPool;
  std::vector<uint32_t> colors;
  std::vector<uint32_t> groupRow;  // a group of one call: its pixels of one span, as its buffer would hold them
  std::vector<uint8_t> coverage;
  // The mode of a group of one call being painted straight through (Normal: none).
  BlendMode groupMode = BlendMode::Normal;
  // Groups and masks nested deeper than the limits below get no buffer of their own (each costs a
  // whole target's worth of memory); these count them so the matching pops stay balanced.
  int layerOverflow = 0, maskOverflow = 0;
  // Filter work left until the next Clear, in pixels times passes: blurs cost that much, and a
  // movie could ask for hundreds of wide ones. Past it, groups are composited unfiltered.
  int64_t filterWorkLeft = 0;
};

namespace {
constexpr size_t kMaxLayers = 16;
constexpr size_t kMaxMasks = 32;

// Enough for a few dozen full-screen blurs of high quality in a frame.
int64_t FilterWorkPerFrame(int width, int height) { return int64_t{64} * width * height + 1000000; }
}  // namespace

RasterRenderer::RasterRenderer(Image& target) : s_(new State(target)) {
  if (target.width > 0 && target.height > 0 &&
      target.pixels.size() >= static_cast<size_t>(target.width) * static_cast<size_t>(target.height)) {
    s_->width = target.width;
    s_->height = target.height;
  }
  s_->clip = {0, 0, s_->width, s_->height};
  s_->colors.resize(static_cast<size_t>(s_->width));
  s_->groupRow.resize(static_cast<size_t>(s_->width));
  s_->coverage.resize(static_cast<size_t>(s_->width));
  s_->filterWorkLeft = FilterWorkPerFrame(s_->width, s_->height);
}

RasterRenderer::~RasterRenderer() = default;

void RasterRenderer::Clear(Rgba color) {
  State& s = *s_;
  s.filterWorkLeft = FilterWorkPerFrame(s.width, s.height);
  const Rect& c = s.clip;
  for (int y = c.y0; y < c.y1 && !c.Empty(); ++y) {
    auto row = s.target.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s.width;
    std::fill(row + c.x0, row + c.x1, Premultiply(color));
  }
}

void RasterRenderer::SetClip(int x0, int y0, int x1, int y1) {
  State& s = *s_;
  s.clip = {std::clamp(x0, 0, s.width), std::clamp(y0, 0, s.height), std::clamp(x1, 0, s.width),
            std::clamp(y1, 0, s.height)};
  if (s.clip.Empty()) s.clip = {};
  s.raster.SetRowBand(s.clip.y0, s.clip.y1);
}

void RasterRenderer::SetAntiAlias(bool on) { s_->antiAlias = on; }

void RasterRenderer::Fill(const Path& path, FillRule rule, const render::Paint& paint, const Matrix& toDevice,
                          const ColorTransform& colors) {
  if (s_->width == 0 || path.Empty()) return;
  const Box visible{0, 0, static_cast<double>(s_->width), static_cast<double>(s_->height)};
  Flatten(path, toDevice, &s_->lines, 0.1, &visible);
  s_->raster.Reset(s_->width, s_->height, s_->antiAlias);
  AddFillContours(s_->lines, &s_->raster);
  Paint(rule, paint, toDevice, colors);
}

void RasterRenderer::StrokePath(const Path& path, const Stroke& stroke, const render::Paint& paint,
                                const Matrix& toDevice, const ColorTransform& colors) {
  if (s_->width == 0 || path.Empty()) return;
  // A scaled stroke is outlined in path space and mapped with the path, so a squashed shape gets a
  // squashed stroke; one that would come out thinner than a pixel is drawn as a 1-pixel hairline.
  const double sx = std::sqrt(toDevice.a * toDevice.a + toDevice.b * toDevice.b);
  const double sy = std::sqrt(toDevice.c * toDevice.c + toDevice.d * toDevice.d);
  const double maxScale = std::max(sx, sy);
  double width = stroke.width;
  if (!std::isfinite(width) || !std::isfinite(maxScale)) return;
  s_->raster.Reset(s_->width, s_->height, s_->antiAlias);
  if (stroke.scaleStroke && width * maxScale >= 1) {
    Flatten(path, Matrix{}, &s_->lines, 0.1 / maxScale);
    AddStrokeOutline(s_->lines, width, stroke, toDevice, maxScale, &s_->raster);
  } else {
    // Outlined in device pixels: a scaled stroke that came out thinner than a pixel is a hairline.
    if (stroke.scaleStroke) width *= maxScale;
    if (!(width >= 1)) width = 1;
    if (width > 1e6) width = 1e6;
    Flatten(path, toDevice, &s_->lines);
    AddStrokeOutline(s_->lines, width, stroke, Matrix{}, 1, &s_->raster);
  }
  Paint(FillRule::NonZero, paint, toDevice, colors);
}

void RasterRenderer::Paint(FillRule rule, const render::Paint& paint, const Matrix& toDevice,
                           const ColorTransform& colors) {
  State& s = *s_;
  if (s.raster.Empty()) return;
  if (s.maskOverflow > 0) return;  // inside a mask too deep to keep: shown nowhere
  if (!s.source.Prepare(paint, toDevice, colors)) return;

  // Where the coverage goes: the innermost mask being built, else the innermost layer or the target.
  Mask* building = nullptr;
  const Mask* clip = nullptr;
  for (auto it = s.masks.rbegin(); it != s.masks.rend(); ++it) {
    if (it->building && !building) building = &*it;
    if (!it->building && !clip) clip = &*it;
  }
  Layer* layer = s.layers.empty() ? nullptr : &s.layers.back();
  uint32_t* pixels = layer ? layer->pixels.data() : s.target.pixels.data();
  const int w = s.width;
  const bool solid = s.source.IsSolid();
  const uint32_t solidColor = s.source.Solid();
  const BlendMode groupMode = s.groupMode;
  if (!building && solid && solidColor == 0) return;  // fully transparent: nothing changes

  const int clipX0 = s.clip.x0, clipX1 = s.clip.x1;
  s.raster.Sweep(rule, [&](int y, int x, int len, const uint8_t* cov) {
    if (x < clipX0 || x + len > clipX1) {
      const int from = std::max(x, clipX0), to = std::min(x + len, clipX1);
      if (from >= to) return;
      cov += from - x;
      x = from;
      len = to - from;
    }
    if (clip) {
      const Rect& b = clip->bounds;
      if (y < b.y0 || y >= b.y1) return;
      int from = std::max(x, b.x0), to = std::min(x + len, b.x1);
      if (from >= to) return;
      const uint8_t* m = clip->coverage.data() + static_cast<size_t>(y) * w;
      uint8_t* out = s.coverage.data();
      for (int i = from; i < to; ++i) out[i] = static_cast<uint8_t>(Div255(cov[i - x] * m[i]));
      cov = out + from;
      x = from;
      len = to - from;
    }
    if (building) {
      uint8_t* m = building->coverage.data() + static_cast<size_t>(y) * w + x;
      for (int i = 0; i < len; ++i) m[i] = static_cast<uint8_t>(m[i] + Div255(cov[i] * (255u - m[i])));
      building->bounds.Add(x, y, len);
      return;
    }
    if (layer) layer->dirty.Add(x, y, len);
    uint32_t* row = pixels + static_cast<size_t>(y) * w + x;
    if (groupMode != BlendMode::Normal) {
      // What the group's own buffer would hold here (the call painted onto nothing), then composited
      // as PopLayer composites it: pixels the call left empty stay as they are.
      uint32_t* group = s.groupRow.data();
      std::fill(group, group + len, 0);
      if (solid) {
        PaintSpanSolid(solidColor, cov, len, group);
      } else {
        uint32_t* src = s.colors.data();
        s.source.Generate(y, x, len, src);
        PaintSpan(src, cov, len, group);
      }
      BlendRow(groupMode, group, row, len, true);
      return;
    }
    if (solid) {
      PaintSpanSolid(solidColor, cov, len, row);
    } else {
      uint32_t* src = s.colors.data();
      s.source.Generate(y, x, len, src);
      PaintSpan(src, cov, len, row);
    }
  });
}

bool RasterRenderer::BeginGroupOfOne(BlendMode mode) {
  State& s = *s_;
  // A group past the cap would be drawn as plain painting, and Alpha acts beyond the call's own
  // pixels: those go the long way.
  if (s.layerOverflow > 0 || s.layers.size() >= kMaxLayers || mode == BlendMode::Alpha) return false;
  // As PopLayer: Erase straight onto the target draws as Normal; Normal and Layer over one call are
  // plain painting (source over what the call painted onto nothing is source over).
  if (s.layers.empty() && mode == BlendMode::Erase) mode = BlendMode::Normal;
  if (mode == BlendMode::Layer) mode = BlendMode::Normal;
  s.groupMode = mode;
  return true;
}

void RasterRenderer::FillInGroup(BlendMode mode, const Path& path, FillRule rule, const render::Paint& paint,
                                 const Matrix& toDevice, const ColorTransform& colors) {
  if (!BeginGroupOfOne(mode)) return Renderer::FillInGroup(mode, path, rule, paint, toDevice, colors);
  struct Reset {
    BlendMode& mode;
    ~Reset() { mode = BlendMode::Normal; }
  } reset{s_->groupMode};
  Fill(path, rule, paint, toDevice, colors);
}

void RasterRenderer::StrokeInGroup(BlendMode mode, const Path& path, const Stroke& stroke, const render::Paint& paint,
                                   const Matrix& toDevice, const ColorTransform& colors) {
  if (!BeginGroupOfOne(mode)) return Renderer::StrokeInGroup(mode, path, stroke, paint, toDevice, colors);
  struct Reset {
    BlendMode& mode;
    ~Reset() { mode = BlendMode::Normal; }
  } reset{s_->groupMode};
  StrokePath(path, stroke, paint, toDevice, colors);
}

void RasterRenderer::BeginMask() {
  State& s = *s_;
  if (s.maskOverflow > 0 || s.masks.size() >= kMaxMasks) {
    ++s.maskOverflow;
    return;
  }
  Mask m;
  if (!s.maskPool.empty()) {
    m.coverage = std::move(s.maskPool.back());
    s.maskPool.pop_back();
  }
  // Pooled buffers come back cleared, so only a fresh one needs sizing.
  m.coverage.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
  s.masks.push_back(std::move(m));
}

void RasterRenderer::EndMask() {
  State& s = *s_;
  if (s.maskOverflow > 0) return;
  if (!s.masks.empty() && s.masks.back().building) s.masks.back().building = false;
}

void RasterRenderer::PopMask() {
  State& s = *s_;
  if (s.maskOverflow > 0) {
    --s.maskOverflow;
    return;
  }
  if (s.masks.empty()) return;
  Mask& m = s.masks.back();
  const Rect& b = m.bounds;
  for (int y = b.y0; y < b.y1 && !b.Empty(); ++y)
    std::fill_n(m.coverage.begin() + static_cast<std::ptrdiff_t>(y) * s.width + b.x0, b.x1 - b.x0, 0);
  s.maskPool.push_back(std::move(m.coverage));
  s.masks.pop_back();
}

void RasterRenderer::PushLayer(BlendMode mode) {
  State& s = *s_;
  if (s.layerOverflow > 0 || s.layers.size() >= kMaxLayers) {
    ++s.layerOverflow;  // drawn straight into the enclosing group instead
    return;
  }
  Layer l;
  l.mode = mode;
  if (!s.layerPool.empty()) {
    l.pixels = std::move(s.layerPool.back());
    s.layerPool.pop_back();
  }
  l.pixels.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
  s.layers.push_back(std::move(l));
}

void RasterRenderer::PushFilteredLayer(BlendMode mode, const std::vector<Filter>& filters) {
  PushLayer(mode);
  State& s = *s_;
  if (s.layerOverflow == 0 && !s.layers.empty()) s.layers.back().filters = filters;
}

namespace {

// Runs the layer's filters over what it drew and the margins they spread into; returns the area
// that now holds pixels. Filters whose work would exceed `workLeft` are not run.
Rect RunFilters(Layer& l, int width, int height, int64_t& workLeft) {
  const Rect& d = l.dirty;
  if (d.Empty()) return d;
  const FilterMargins m = MarginsOf(l.filters);
  const Rect a{std::max(0, d.x0 - m.left), std::max(0, d.y0 - m.top), std::min(width, d.x1 + m.right),
               std::min(height, d.y1 + m.bottom)};
  const int64_t work = int64_t{a.x1 - a.x0} * (a.y1 - a.y0) * FilterPasses(l.filters);
  if (work > workLeft) return d;
  workLeft -= work;
  PixelBlock block;
  block.width = a.x1 - a.x0;
  block.height = a.y1 - a.y0;
  block.pixels.resize(static_cast<size_t>(block.width) * static_cast<size_t>(block.height));
  for (int y = a.y0; y < a.y1; ++y) {
    const uint32_t* row = l.pixels.data() + static_cast<size_t>(y) * width;
    std::copy(row + a.x0, row + a.x1, block.pixels.begin() + static_cast<std::ptrdiff_t>(y - a.y0) * block.width);
  }
  ApplyFilters(l.filters, block);
  for (int y = a.y0; y < a.y1; ++y) {
    uint32_t* row = l.pixels.data() + static_cast<size_t>(y) * width;
    std::copy(block.pixels.begin() + static_cast<std::ptrdiff_t>(y - a.y0) * block.width,
              block.pixels.begin() + static_cast<std::ptrdiff_t>(y - a.y0 + 1) * block.width, row + a.x0);
  }
  return a;
}

}  // namespace

void RasterRenderer::PopLayer() {
  State& s = *s_;
  if (s.layerOverflow > 0) {
    --s.layerOverflow;
    return;
  }
  if (s.layers.empty()) return;
  Layer l = std::move(s.layers.back());
  s.layers.pop_back();
  Layer* below = s.layers.empty() ? nullptr : &s.layers.back();
  uint32_t* dst = below ? below->pixels.data() : s.target.pixels.data();
  if (!l.filters.empty()) l.dirty = RunFilters(l, s.width, s.height, s.filterWorkLeft);
  const Rect& b = l.dirty;
  // Alpha and Erase act on an enclosing group; straight onto the target they draw as Normal.
  if (!below && (l.mode == BlendMode::Alpha || l.mode == BlendMode::Erase)) l.mode = BlendMode::Normal;
  // Every mode, Alpha included, acts only within the bounds of what the layer drew.
  const Rect area = b;
  for (int y = area.y0; y < area.y1 && !area.Empty(); ++y) {
    uint32_t* src = l.pixels.data() + static_cast<size_t>(y) * s.width;
    uint32_t* out = dst + static_cast<size_t>(y) * s.width;
    // Alpha acts on every pixel of the area; elsewhere an empty layer pixel leaves what is beneath.
    BlendRow(l.mode, src + area.x0, out + area.x0, area.x1 - area.x0, l.mode != BlendMode::Alpha);
    if (!b.Empty()) std::fill(src + b.x0, src + b.x1, 0);
  }
  if (below && !area.Empty()) below->dirty.Add(area.x0, area.y0, area.x1 - area.x0), below->dirty.Add(area.x0, area.y1 - 1, area.x1 - area.x0);
  s.layerPool.push_back(std::move(l.pixels));
}

}  // namespace render
