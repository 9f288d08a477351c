/*
 * Walks shape records with a pen and hands each edge to the fill and line styles selected at that
 * moment. Builder handles ordinary shapes one style group at a time: Start sizes the per-style
 * lists, the walk fills them, and Flush turns them into layers, fills before strokes, so Flush has
 * to run before the next Start. Fill edges may arrive in any order and are chained by matching end
 * points, whereas stroke edges keep record order. BuildMorph blends two shapes into one set of
 * styles and records and then takes the same route, while BuildGlyph runs a reduced walk that
 * yields a bare path.
 */
#include "player/ShapeBuilder.h"

#include <cstring>
#include <unordered_map>

namespace player {
namespace {

struct Edge {
  render::Point from, to, control;
  bool curve = false;
};

// Matching is exact, with no tolerance: edges join only where their coordinates are identical.
// Neighbouring edges meet this because each one starts from a copy of the previous end point.
struct PointKey {
  double x, y;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};

struct PointHash {
  size_t operator()(const PointKey& k) const {
    uint64_t a, b;
    std::memcpy(&a, &k.x, sizeof a);
    std::memcpy(&b, &k.y, sizeof b);
    // Multiplying x first makes the hash depend on which coordinate is which; a plain XOR would
    // send every point with x == y to zero.
    return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};

bool Same(const render::Point& a, const render::Point& b) { return a.x == b.x && a.y == b.y; }

// Joins edges into contours: each walk follows an unused edge that starts where the last one
// ended. Each edge is taken once, so the work stays linear in the number of edges.
render::Path JoinEdges(const std::vector<Edge>& edges) {
  render::Path path;
  if (edges.empty()) return path;
  std::unordered_map<PointKey, std::vector<size_t>, PointHash> byStart;
  byStart.reserve(edges.size());
  // Filled from the last edge to the first, so back() gives the earliest one: if edges 2 and 5
  // leave the same point, the list is {5, 2} and the walk takes 2 first.
  for (size_t i = edges.size(); i-- > 0;) byStart[{edges[i].from.x, edges[i].from.y}].push_back(i);
  std::vector<bool> used(edges.size(), false);
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    render::Point start = edges[first].from;
    path.MoveTo(start.x, start.y);
    size_t cur = first;
    for (;;) {
      used[cur] = true;
      const Edge& e = edges[cur];
      if (e.curve) {
        path.QuadTo(e.control.x, e.control.y, e.to.x, e.to.y);
      } else {
        path.LineTo(e.to.x, e.to.y);
      }
      // The contour ends at the first return to its start, even if more edges leave that point;
      // those begin contours of their own later.
      if (Same(e.to, start)) break;
      auto it = byStart.find({e.to.x, e.to.y});
      if (it == byStart.end()) break;
      // The edge that opened a contour was marked used without being taken from its list, so such
      // leftovers are dropped here before the next edge is chosen.
      auto& list = it->second;
      while (!list.empty() && used[list.back()]) list.pop_back();
      if (list.empty()) break;
      cur = list.back();
      list.pop_back();
    }
    // Reached by dead ends too: a chain that never returns to its start is closed with a straight
    // line.
    path.Close();
  }
  return path;
}

render::Paint ToPaint(const swf::FillStyle& fs, const BitmapLookup& bitmaps) {
  render::Paint p;
  switch (fs.type) {
    case swf::FillStyle::kSolid:
      p.kind = render::Paint::Kind::Solid;
      p.color = ToRender(fs.color);
      break;
    case swf::FillStyle::kLinear:
    case swf::FillStyle::kRadial:
    case swf::FillStyle::kFocal: {
      p.kind = render::Paint::Kind::Gradient;
      render::Gradient& g = p.gradient;
      g.kind = fs.type == swf::FillStyle::kLinear   ? render::Gradient::Kind::Linear
               : fs.type == swf::FillStyle::kRadial ? render::Gradient::Kind::Radial
                                                    : render::Gradient::Kind::Focal;
      g.matrix = ToRender(fs.matrix);
      g.spread = fs.gradient.spread == 1   ? render::Spread::Reflect
                 : fs.gradient.spread == 2 ? render::Spread::Repeat
                                           : render::Spread::Pad;
      g.interpolation = fs.gradient.interpolation == 1 ? render::Interpolation::LinearRgb : render::Interpolation::Rgb;
      // Keeps the focal point within -1 to 1; 1.2 becomes 1.
      g.focal = float(fs.gradient.focal < -1 ? -1 : fs.gradient.focal > 1 ? 1 : fs.gradient.focal);
      for (const auto& rec : fs.gradient.records) g.stops.push_back({rec.ratio, ToRender(rec.color)});
      // A gradient without stops has no colour to give, so it becomes a fully transparent solid.
      if (g.stops.empty()) {
        p.kind = render::Paint::Kind::Solid;
        p.color = {0, 0, 0, 0};
      }
      break;
    }
    default:
      p.kind = render::Paint::Kind::Bitmap;
      // Calling an empty std::function throws, so a missing lookup gives a null bitmap instead.
      p.bitmap = bitmaps ? bitmaps(fs.bitmapId) : nullptr;
      p.bitmapMatrix = ToRender(fs.matrix);
      p.repeat = fs.type == swf::FillStyle::kRepeatingBitmap || fs.type == swf::FillStyle::kHardRepeatingBitmap;
      p.smooth = fs.type == swf::FillStyle::kRepeatingBitmap || fs.type == swf::FillStyle::kClippedBitmap;
      break;
  }
  return p;
}

// Values other than 1 and 2 all fall back to round.
render::LineCap ToCap(uint8_t c) {
  return c == 1 ? render::LineCap::None : c == 2 ? render::LineCap::Square : render::LineCap::Round;
}

render::Stroke ToStroke(const swf::LineStyle& ls) {
  render::Stroke s;
  s.width = ls.width;
  s.startCap = ToCap(ls.startCap);
  s.endCap = ToCap(ls.endCap);
  s.join = ls.join == 1 ? render::LineJoin::Bevel : ls.join == 2 ? render::LineJoin::Miter : render::LineJoin::Round;
  s.miterLimit = ls.miterLimit;
  s.scaleStroke = !(ls.noHScale || ls.noVScale);
  // A stroke that does not scale keeps its width in stage pixels: twips / 20 on the device.
  if (!s.scaleStroke) s.width = ls.width / 20.0;
  // Has to follow the scaling step: this branch clears scaleStroke, and in the reverse order the
  // width of 1 would be overwritten with 0 / 20 = 0.
  if (ls.width == 0) {
    // A zero-width line is a hairline: one device pixel whatever the scale.
    s.width = 1;
    s.scaleStroke = false;
  }
  return s;
}

// Strokes of one line style: subpaths follow the edges in record order, a new one starting
// wherever the pen jumped.
struct StrokeBuilder {
  render::Path path;
  // Meaningful only while open is true: where the current subpath began and where its latest edge
  // ended.
  render::Point start, last;
  bool open = false;
  bool noClose = false;  // LineStyle2 NoClose: a loop keeps its caps
  size_t segments = 0;

  void Add(const Edge& e) {
    if (!open || !Same(last, e.from)) {
      Finish();
      path.MoveTo(e.from.x, e.from.y);
      start = e.from;
      open = true;
      segments = 0;
    }
    if (e.curve) {
      path.QuadTo(e.control.x, e.control.y, e.to.x, e.to.y);
    } else {
      path.LineTo(e.to.x, e.to.y);
    }
    last = e.to;
    ++segments;
  }
  void Break() { Finish(); }
  void Finish() {
    // A lone segment is never closed, even if it ends where it began. Clearing open makes a
    // repeated call harmless, so Break and Flush can both end the same subpath.
    if (open && segments > 1 && !noClose && Same(start, last)) path.Close();
    open = false;
  }
};

class Builder {
 public:
  Builder(bool nonZero, const BitmapLookup& bitmaps) : nonZero_(nonZero), bitmaps_(bitmaps) {}

  void Run(const std::vector<swf::StyleGroup>& groups, const std::vector<swf::ShapeRecord>& records) {
    // Used when the records ask for more groups than were given. With no styles every index is out
    // of range, so edges are dropped while the pen keeps moving. Static, because group_ keeps its
    // address.
    static const swf::StyleGroup kEmpty;
    size_t groupIndex = 0;
    Start(groups.empty() ? kEmpty : groups[0]);
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    render::Point pos;
    for (const auto& rec : records) {
      if (rec.kind == swf::ShapeRecord::Kind::Style) {
        if (rec.newStyles) {
          // Flush still needs the old group_ for its paints and line styles, and Start replaces it
          // along with the collected edges.
          Flush();
          ++groupIndex;
          Start(groupIndex < groups.size() ? groups[groupIndex] : kEmpty);
          fill0 = fill1 = line = 0;
        }
        // Read after the reset above, so a record that brings new styles can also select from
        // them.
        if (rec.hasFill0) fill0 = rec.fill0;
        if (rec.hasFill1) fill1 = rec.fill1;
        if (rec.hasLine && rec.line != line) {
          // Ends the old style's subpath, so coming back to that style later starts a new one even
          // at the same point.
          if (line != 0 && line <= strokes_.size()) strokes_[line - 1].Break();
          line = rec.line;
        }
        if (rec.hasMove) {
          pos = {rec.x, rec.y};
          for (auto& s : strokes_) s.Break();
        }
        continue;
      }
      Edge e;
      e.from = pos;
      e.to = {rec.x, rec.y};
      e.curve = rec.kind == swf::ShapeRecord::Kind::Curve;
      e.control = {rec.cx, rec.cy};
      pos = e.to;
      // Style numbers count from 1, with 0 for none; numbers past the list are ignored.
      if (fill1 != 0 && fill1 <= fills_.size()) fills_[fill1 - 1].push_back(e);
      // Stored backwards so that a style's edges all run with its area on the same side: with
      // fill0 = 2, an edge from (0,0) to (10,0) enters fills_[1] as (10,0) to (0,0). The control
      // point stays, since a quadratic curve reversed keeps its control. A style on both sides
      // receives both directions.
      if (fill0 != 0 && fill0 <= fills_.size()) {
        Edge r = e;
        std::swap(r.from, r.to);
        fills_[fill0 - 1].push_back(r);
      }
      if (line != 0 && line <= strokes_.size()) strokes_[line - 1].Add(e);
    }
    Flush();
  }

  // Moves the result out, so call it once, after Run.
  ShapeGeometry Take() { return std::move(out_); }

 private:
  // Keeps only the address of g, which must stay alive until the Flush that follows. List
  // positions match style positions in g.
  void Start(const swf::StyleGroup& g) {
    group_ = &g;
    fills_.assign(g.fills.size(), {});
    strokes_.assign(g.lines.size(), {});
    for (size_t i = 0; i < g.lines.size(); ++i) strokes_[i].noClose = g.lines[i].noClose;
  }

  void Flush() {
    for (size_t i = 0; i < fills_.size(); ++i) {
      if (fills_[i].empty()) continue;
      ShapeLayer layer;
      layer.path = JoinEdges(fills_[i]);
      layer.rule = nonZero_ ? render::FillRule::NonZero : render::FillRule::EvenOdd;
      layer.paint = ToPaint(group_->fills[i], bitmaps_);
      out_.layers.push_back(std::move(layer));
    }
    for (size_t i = 0; i < strokes_.size(); ++i) {
      // The last subpath may still be open, and a loop gets its closing join only here.
      strokes_[i].Finish();
      if (strokes_[i].path.Empty()) continue;
      const swf::LineStyle& ls = group_->lines[i];
      ShapeLayer layer;
      layer.stroke = true;
      layer.path = std::move(strokes_[i].path);
      layer.strokeStyle = ToStroke(ls);
      // Exactly one axis is fixed, which a single scaleStroke flag cannot express, so the layer
      // also carries the flags and the raw width: for 40 twips, strokeStyle.width is 2 and
      // twipsWidth is 40.
      if (ls.noHScale != ls.noVScale && ls.width > 0) {
        layer.noHScale = ls.noHScale;
        layer.noVScale = ls.noVScale;
        layer.twipsWidth = ls.width;
      }
      if (ls.hasFill) {
        layer.paint = ToPaint(ls.fill, bitmaps_);
      } else {
        layer.paint.color = ToRender(ls.color);
      }
      out_.layers.push_back(std::move(layer));
    }
    fills_.clear();
    strokes_.clear();
  }

  bool nonZero_;
  // Held by reference: the lookup must outlive the Builder.
  const BitmapLookup& bitmaps_;
  const swf::StyleGroup* group_ = nullptr;
  std::vector<std::vector<Edge>> fills_;
  std::vector<StrokeBuilder> strokes_;
  ShapeGeometry out_;
};

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// Adding 0.5 before the cast rounds to nearest: 10 and 13 at t = 0.5 give 11.5, then 12. The clamp
// comes before the cast because converting an out-of-range double to uint8_t is undefined.
uint8_t MixByte(uint8_t a, uint8_t b, double t) {
  double v = Mix(a, b, t) + 0.5;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

swf::Rgba MixColor(const swf::Rgba& a, const swf::Rgba& b, double t) {
  return {MixByte(a.r, b.r, t), MixByte(a.g, b.g, t), MixByte(a.b, b.b, t), MixByte(a.a, b.a, t)};
}

// Blends entry by entry, not by angle: halfway between a = d = 1 and a = d = -1 both are 0, so the
// fill collapses there.
swf::Matrix MixMatrix(const swf::Matrix& a, const swf::Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t), Mix(a.c, b.c, t), Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

// Whatever is not blended, such as the type, the bitmap id and the spread, comes from the start
// fill. Start stops without a partner keep their own ratio and colour.
swf::FillStyle MixFill(const swf::FillStyle& a, const swf::FillStyle& b, double t) {
  swf::FillStyle f = a;
  f.color = MixColor(a.color, b.color, t);
  f.matrix = MixMatrix(a.matrix, b.matrix, t);
  f.gradient.focal = Mix(a.gradient.focal, b.gradient.focal, t);
  for (size_t i = 0; i < f.gradient.records.size() && i < b.gradient.records.size(); ++i) {
    f.gradient.records[i].ratio = MixByte(a.gradient.records[i].ratio, b.gradient.records[i].ratio, t);
    f.gradient.records[i].color = MixColor(a.gradient.records[i].color, b.gradient.records[i].color, t);
  }
  return f;
}

}  // namespace

render::Matrix ToRender(const swf::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
render::Rgba ToRender(const swf::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

ShapeGeometry BuildShape(const std::vector<swf::StyleGroup>& groups, const std::vector<swf::ShapeRecord>& records,
                         bool nonZero, const BitmapLookup& bitmaps) {
  Builder b(nonZero, bitmaps);
  b.Run(groups, records);
  return b.Take();
}

// No style list is given, so any non-zero number counts as filled. Edges are turned as in
// Builder::Run before joining.
render::Path BuildGlyph(const std::vector<swf::ShapeRecord>& records) {
  std::vector<Edge> edges;
  uint32_t fill0 = 0, fill1 = 0;
  render::Point pos;
  for (const auto& rec : records) {
    if (rec.kind == swf::ShapeRecord::Kind::Style) {
      if (rec.hasFill0) fill0 = rec.fill0;
      if (rec.hasFill1) fill1 = rec.fill1;
      if (rec.hasMove) pos = {rec.x, rec.y};
      continue;
    }
    Edge e;
    e.from = pos;
    e.to = {rec.x, rec.y};
    e.curve = rec.kind == swf::ShapeRecord::Kind::Curve;
    e.control = {rec.cx, rec.cy};
    pos = e.to;
    // Glyph fills use one style; an edge with it on both sides adds nothing.
    if (fill1 != 0 && fill0 == 0) edges.push_back(e);
    // Swapping e in place is fine: the pen has already moved on, and the two conditions cannot
    // both hold.
    if (fill0 != 0 && fill1 == 0) {
      std::swap(e.from, e.to);
      edges.push_back(e);
    }
  }
  return JoinEdges(edges);
}

// The start shape leads: it sets the number of styles and which ones each edge uses. Start styles
// with no end partner stay unblended.
ShapeGeometry BuildMorph(const swf::MorphShape& morph, double t, const BitmapLookup& bitmaps) {
  swf::StyleGroup group;
  for (size_t i = 0; i < morph.startFills.size(); ++i) {
    group.fills.push_back(i < morph.endFills.size() ? MixFill(morph.startFills[i], morph.endFills[i], t)
                                                    : morph.startFills[i]);
  }
  for (size_t i = 0; i < morph.startLines.size(); ++i) {
    swf::LineStyle l = morph.startLines[i];
    if (i < morph.endLines.size()) {
      const swf::LineStyle& e = morph.endLines[i];
      // Rounded to whole twips: 20 and 41 at t = 0.5 give 30.5, stored as 31.
      l.width = uint16_t(Mix(l.width, e.width, t) + 0.5);
      l.color = MixColor(l.color, e.color, t);
      if (l.hasFill) l.fill = MixFill(l.fill, e.fill, t);
    }
    group.lines.push_back(l);
  }
  // Edges pair up in order; the end shape's records carry only moves and edges. A straight edge
  // paired with a curve becomes a curve with its control point halfway.
  std::vector<swf::ShapeRecord> records;
  const auto& s = morph.startRecords;
  const auto& e = morph.endRecords;
  // Next end record not yet consumed.
  size_t j = 0;
  double sx = 0, sy = 0;  // pen of the start shape
  double ex = 0, ey = 0;  // pen of the end shape
  for (const auto& a : s) {
    swf::ShapeRecord r = a;
    if (a.kind == swf::ShapeRecord::Kind::Style) {
      // Style records met at the same place are consumed as a pair. If the end shape has none
      // here, its pen follows the start shape's move.
      if (j < e.size() && e[j].kind == swf::ShapeRecord::Kind::Style) {
        if (e[j].hasMove) {
          ex = e[j].x;
          ey = e[j].y;
        }
        ++j;
      } else if (a.hasMove) {
        ex = a.x;
        ey = a.y;
      }
      if (a.hasMove) {
        sx = a.x;
        sy = a.y;
        r.x = Mix(a.x, ex, t);
        r.y = Mix(a.y, ey, t);
      }
      // All styles sit in the one group built above; left set, this flag would make Run step past
      // it and drop the edges that follow.
      r.newStyles = false;
      records.push_back(r);
      continue;
    }
    // The end shape may have style records where the start has none. They are skipped to reach its
    // next edge, but their moves still count, as the midpoints below depend on the end pen.
    while (j < e.size() && e[j].kind == swf::ShapeRecord::Kind::Style) {
      if (e[j].hasMove) {
        ex = e[j].x;
        ey = e[j].y;
      }
      ++j;
    }
    // With no end edge left to pair, the rest of the start shape is left out.
    if (j >= e.size()) break;
    const swf::ShapeRecord& b = e[j++];
    bool aCurve = a.kind == swf::ShapeRecord::Kind::Curve;
    bool bCurve = b.kind == swf::ShapeRecord::Kind::Curve;
    r.kind = aCurve || bCurve ? swf::ShapeRecord::Kind::Curve : swf::ShapeRecord::Kind::Line;
    r.x = Mix(a.x, b.x, t);
    r.y = Mix(a.y, b.y, t);
    if (aCurve || bCurve) {
      // A quadratic whose control is the midpoint draws the same straight line, so the straight
      // shape is unchanged at its own end of the morph. A start line from x = 0 to 100 gets acx =
      // 50; paired with an end control of 80 at t = 0.5, r.cx is 65.
      double acx = aCurve ? a.cx : (sx + a.x) / 2, acy = aCurve ? a.cy : (sy + a.y) / 2;
      double bcx = bCurve ? b.cx : (ex + b.x) / 2, bcy = bCurve ? b.cy : (ey + b.y) / 2;
      r.cx = Mix(acx, bcx, t);
      r.cy = Mix(acy, bcy, t);
    }
    // The pens follow the two source shapes, not the blend, and move only after the midpoints have
    // used their old positions.
    sx = a.x;
    sy = a.y;
    ex = b.x;
    ey = b.y;
    records.push_back(r);
  }
  // Passing false selects the even-odd rule for the fills.
  return BuildShape({group}, records, false, bitmaps);
}

}  // namespace player
