#include "render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.Empty() ? PixelRect{} : r;
}

namespace {

// 64-bit running hash; collisions between two frames' calls are what would show a stale pixel,
// and at 64 bits they are out of reach.
class Hasher {
 public:
  void Add(uint64_t v) {
    h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xBF58476D1CE4E5B9ull;
    h_ ^= h_ >> 31;
  }
  void Add(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
  }
  void Add(float v) { Add(static_cast<double>(v)); }
  void Add(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) Add(v);
  }
  void Add(const Rgba& c) { Add(uint64_t{c.r} | uint64_t{c.g} << 8 | uint64_t{c.b} << 16 | uint64_t{c.a} << 24); }
  void Add(const ColorTransform& c) {
    for (float v : {c.mulR, c.mulG, c.mulB, c.mulA, c.addR, c.addG, c.addB, c.addA}) Add(v);
  }
  void Add(const Paint& p) {
    Add(uint64_t(p.kind));
    switch (p.kind) {
      case Paint::Kind::Solid:
        Add(p.color);
        break;
      case Paint::Kind::Gradient: {
        const Gradient& g = p.gradient;
        Add(uint64_t(g.kind) | uint64_t(g.spread) << 8 | uint64_t(g.interpolation) << 16);
        Add(g.matrix);
        Add(g.focal);
        Add(uint64_t(g.stops.size()));
        for (const GradientStop& s : g.stops) {
          Add(uint64_t(s.ratio));
          Add(s.color);
        }
        break;
      }
      case Paint::Kind::Bitmap:
        // Pictures never change once made, and the list holds them, so the address names one.
        Add(uint64_t(reinterpret_cast<uintptr_t>(p.bitmap.get())));
        Add(p.bitmapMatrix);
        Add(uint64_t(p.repeat) | uint64_t(p.smooth) << 1);
        break;
    }
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

constexpr double kHuge = 1e9;

// Device bounds of the path's points under `m`, grown by `margin` device pixels; curves lie within
// their control points. Any non-finite value gives a rectangle past every target.
PixelRect PathBounds(const Path& path, const Matrix& m, double margin, Hasher& hash) {
  double x0 = kHuge, y0 = kHuge, x1 = -kHuge, y1 = -kHuge;
  bool finite = std::isfinite(margin);
  for (const Point& p : path.points) {
    hash.Add(p.x);
    hash.Add(p.y);
    const double x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      finite = false;
      continue;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  for (Path::Verb v : path.verbs) hash.Add(uint64_t(v));
  if (!finite) return {-int(kHuge), -int(kHuge), int(kHuge), int(kHuge)};
  if (x0 > x1) return {};
  auto lo = [&](double v) { return int(std::max(-kHuge, std::floor(v - margin)) ); };
  auto hi = [&](double v) { return int(std::min(kHuge, std::ceil(v + margin)) ) + 1; };
  return {lo(x0), lo(y0), hi(x1), hi(y1)};
}

}  // namespace

void DrawListRecorder::AddPaintCall(DrawCommand&& c) {
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (it->mask && it->building) {
      c.buildsMask = true;
      break;
    }
  }
  list_.commands.push_back(std::move(c));
  // A mask's identity takes in every call that shapes it.
  if (list_.commands.back().buildsMask) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (it->mask && it->building) {
        Hasher h;
        h.Add(it->key);
        h.Add(list_.commands.back().key);
        it->key = h.Value();
        break;
      }
    }
  }
}

namespace {

// The last of every painting call: what it paints with, where and in which colours, in its key
// and in the command.
void FinishPaintCall(DrawCommand& c, Hasher& h, const Path& path, const Paint& paint, const Matrix& toDevice,
                     const ColorTransform& colors, uint64_t contextKey) {
  h.Add(paint);
  h.Add(toDevice);
  h.Add(colors);
  h.Add(contextKey);
  c.key = h.Value();
  c.path = path;
  c.paint = paint;
  c.toDevice = toDevice;
  c.colors = colors;
}

}  // namespace

void DrawListRecorder::Fill(const Path& path, FillRule rule, const Paint& paint, const Matrix& toDevice,
                            const ColorTransform& colors) {
  DrawCommand c;
  c.op = DrawCommand::Op::Fill;
  Hasher h;
  h.Add(uint64_t(1) | uint64_t(rule) << 8);
  // One pixel around the points: anti-aliased edges reach into it.
  c.bounds = PathBounds(path, toDevice, 1, h);
  c.rule = rule;
  FinishPaintCall(c, h, path, paint, toDevice, colors, ContextKey());
  AddPaintCall(std::move(c));
}

void DrawListRecorder::StrokePath(const Path& path, const Stroke& stroke, const Paint& paint, const Matrix& toDevice,
                                  const ColorTransform& colors) {
  DrawCommand c;
  c.op = DrawCommand::Op::Stroke;
  Hasher h;
  h.Add(uint64_t(2));
  // How far the outline reaches from the path: half the width in device pixels, times the miter
  // limit at sharp joins (square caps reach sqrt 2), rounded parts cut a little outside; hairlines
  // are one pixel. The map stretches no length by more than its Frobenius norm.
  const Matrix& m = toDevice;
  const double norm = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
  double width = stroke.width;
  if (stroke.scaleStroke) width *= norm;
  if (!(width >= 1)) width = 1;
  const double reach = 0.5 * width * std::max(stroke.miterLimit, 1.5) * 1.1 + 2;
  c.bounds = PathBounds(path, toDevice, reach, h);
  h.Add(stroke.width);
  h.Add(stroke.miterLimit);
  h.Add(uint64_t(stroke.startCap) | uint64_t(stroke.endCap) << 8 | uint64_t(stroke.join) << 16 |
        uint64_t(stroke.scaleStroke) << 24);
  c.stroke = stroke;
  FinishPaintCall(c, h, path, paint, toDevice, colors, ContextKey());
  AddPaintCall(std::move(c));
}

void DrawListRecorder::BeginMask() {
  DrawCommand c;
  c.op = DrawCommand::Op::BeginMask;
  list_.commands.push_back(std::move(c));
  Hasher h;
  h.Add(ContextKey());
  h.Add(uint64_t(3));
  h.Add(++scopeCount_);
  scopes_.push_back({true, true, h.Value()});
}

void DrawListRecorder::EndMask() {
  DrawCommand c;
  c.op = DrawCommand::Op::EndMask;
  list_.commands.push_back(std::move(c));
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (it->mask && it->building) {
      it->building = false;
      break;
    }
  }
}

void DrawListRecorder::PopMask() {
  DrawCommand c;
  c.op = DrawCommand::Op::PopMask;
  list_.commands.push_back(std::move(c));
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (it->mask) {
      scopes_.erase(std::next(it).base());
      break;
    }
  }
}

void DrawListRecorder::PushLayer(BlendMode mode) {
  DrawCommand c;
  c.op = DrawCommand::Op::PushLayer;
  c.mode = mode;
  list_.commands.push_back(std::move(c));
  if (mode == BlendMode::Alpha) list_.needsWholeFrame = true;
  Hasher h;
  h.Add(ContextKey());
  h.Add(uint64_t(4) | uint64_t(mode) << 8);
  h.Add(++scopeCount_);
  scopes_.push_back({false, false, h.Value()});
}

void DrawListRecorder::PushFilteredLayer(BlendMode mode, const std::vector<Filter>& filters) {
  PushLayer(mode);
  DrawCommand& c = list_.commands.back();
  c.op = DrawCommand::Op::PushFilteredLayer;
  c.filters = filters;
  // Filters spread pixels past what the group drew.
  if (!filters.empty()) list_.needsWholeFrame = true;
}

void DrawListRecorder::PopLayer() {
  DrawCommand c;
  c.op = DrawCommand::Op::PopLayer;
  list_.commands.push_back(std::move(c));
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (!it->mask) {
      scopes_.erase(std::next(it).base());
      break;
    }
  }
}

DrawList DrawListRecorder::Take() {
  DrawList out = std::move(list_);
  list_ = DrawList();
  scopes_.clear();
  scopeCount_ = 0;
  return out;
}

size_t SharedStart(const DrawList& a, const DrawList& b) {
  size_t cut = 0;
  int depth = 0;
  const size_t n = std::min(a.commands.size(), b.commands.size());
  for (size_t i = 0; i < n; ++i) {
    const DrawCommand& x = a.commands[i];
    const DrawCommand& y = b.commands[i];
    if (x.op != y.op || x.key != y.key) break;
    switch (x.op) {
      case DrawCommand::Op::PushLayer:
      case DrawCommand::Op::PushFilteredLayer:
        // Filters are not in any key: a group with other filters is another group.
        if (x.mode != y.mode || x.filters.size() != y.filters.size() ||
            !std::equal(x.filters.begin(), x.filters.end(), y.filters.begin(), [](const Filter& f, const Filter& g) {
              return std::memcmp(&f, &g, sizeof f) == 0;
            }))
          return cut;
        ++depth;
        break;
      case DrawCommand::Op::BeginMask: ++depth; break;
      case DrawCommand::Op::PopMask:
      case DrawCommand::Op::PopLayer: depth = std::max(0, depth - 1); break;
      default: break;
    }
    if (depth == 0) cut = i + 1;
  }
  return cut;
}

void Replay(const DrawList& list, Renderer& out, const PixelRect* clip, size_t first, size_t end) {
  end = std::min(end, list.commands.size());
  for (size_t i = first; i < end; ++i) {
    const DrawCommand& c = list.commands[i];
    switch (c.op) {
      case DrawCommand::Op::Fill:
        if (clip == nullptr || c.bounds.Intersects(*clip)) out.Fill(c.path, c.rule, c.paint, c.toDevice, c.colors);
        break;
      case DrawCommand::Op::Stroke:
        if (clip == nullptr || c.bounds.Intersects(*clip))
          out.StrokePath(c.path, c.stroke, c.paint, c.toDevice, c.colors);
        break;
      case DrawCommand::Op::BeginMask: out.BeginMask(); break;
      case DrawCommand::Op::EndMask: out.EndMask(); break;
      case DrawCommand::Op::PopMask: out.PopMask(); break;
      case DrawCommand::Op::PushLayer: {
        // A group of one call (not Alpha, which acts on all of the group's bounds) goes as one.
        const DrawCommand* only = i + 2 < end ? &list.commands[i + 1] : nullptr;
        if (only && c.mode != BlendMode::Alpha && list.commands[i + 2].op == DrawCommand::Op::PopLayer &&
            (only->op == DrawCommand::Op::Fill || only->op == DrawCommand::Op::Stroke)) {
          i += 2;
          if (clip != nullptr && !only->bounds.Intersects(*clip)) break;  // an empty group changes nothing
          if (only->op == DrawCommand::Op::Fill) {
            out.FillInGroup(c.mode, only->path, only->rule, only->paint, only->toDevice, only->colors);
          } else {
            out.StrokeInGroup(c.mode, only->path, only->stroke, only->paint, only->toDevice, only->colors);
          }
          break;
        }
        out.PushLayer(c.mode);
        break;
      }
      case DrawCommand::Op::PushFilteredLayer: out.PushFilteredLayer(c.mode, c.filters); break;
      case DrawCommand::Op::PopLayer: out.PopLayer(); break;
    }
  }
}

}  // namespace render
