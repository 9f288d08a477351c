/*
 * Decodes shapes and morph shapes into style tables and lists of records with absolute
 * coordinates. ReadShape reads bounds and a first style group, then ReadShapeRecords adds up the
 * stored deltas and may append further groups on the way. ReadMorphShape reads start and end
 * styles in pairs, then two separate record lists. A ParseError in bounds or styles reaches the
 * caller, while one inside a record list only ends that list.
 */
#include "swf/Shape.h"

namespace swf {
namespace {

Gradient ReadGradient(Reader& r, int shapeVersion, bool focal) {
  Gradient g;
  r.Align();
  // One byte holds all three: 0x42 gives spread 1, interpolation 0 and 2 records. The count cannot
  // exceed 15.
  g.spread = uint8_t(r.UB(2));
  g.interpolation = uint8_t(r.UB(2));
  unsigned n = r.UB(4);
  for (unsigned i = 0; i < n; ++i) {
    GradientRecord rec;
    rec.ratio = r.U8();
    // Before version 3 colours have no alpha byte, and ReadRgb leaves alpha at 255.
    rec.color = shapeVersion >= 3 ? ReadRgba(r) : ReadRgb(r);
    g.records.push_back(rec);
  }
  if (focal) g.focal = r.Fixed8();
  return g;
}

size_t ReadCount(Reader& r, int shapeVersion) {
  size_t n = r.U8();
  // 0xff announces a 16-bit count: FF 2C 01 means 300. Version 1 has no such escape, so there 0xff
  // is simply 255.
  if (n == 0xff && shapeVersion >= 2) n = r.U16();
  return n;
}

std::vector<FillStyle> ReadFillStyles(Reader& r, int shapeVersion) {
  std::vector<FillStyle> fills;
  size_t n = ReadCount(r, shapeVersion);
  // Nothing is reserved from the count; a false one throws once the data runs out.
  for (size_t i = 0; i < n; ++i) fills.push_back(ReadFillStyle(r, shapeVersion));
  return fills;
}

LineStyle ReadLineStyle(Reader& r, int shapeVersion) {
  LineStyle ls;
  ls.width = r.U16();
  if (shapeVersion < 4) {
    ls.color = shapeVersion >= 3 ? ReadRgba(r) : ReadRgb(r);
    return ls;
  }
  // The fields down to endCap fill exactly two bytes, so the miter limit or colour after them
  // starts on a byte boundary.
  ls.startCap = uint8_t(r.UB(2));
  ls.join = uint8_t(r.UB(2));
  ls.hasFill = r.Flag();
  ls.noHScale = r.Flag();
  ls.noVScale = r.Flag();
  r.UB(1);  // PixelHintingFlag
  r.UB(5);
  ls.noClose = r.Flag();
  ls.endCap = uint8_t(r.UB(2));
  if (ls.join == 2) ls.miterLimit = r.Fixed8();
  if (ls.hasFill) {
    ls.fill = ReadFillStyle(r, shapeVersion);
    // Copies the fill's colour so that color is meaningful for a solid fill too; other kinds leave
    // it at FillStyle's default.
    ls.color = ls.fill.color;
  } else {
    ls.color = ReadRgba(r);
  }
  return ls;
}

std::vector<LineStyle> ReadLineStyles(Reader& r, int shapeVersion) {
  std::vector<LineStyle> lines;
  size_t n = ReadCount(r, shapeVersion);
  for (size_t i = 0; i < n; ++i) lines.push_back(ReadLineStyle(r, shapeVersion));
  return lines;
}

// Returns the start style and writes the end style to `end`. Type and bitmap id are stored once
// for both; colours, matrices and gradient records come as start and end pairs. `end` must arrive
// with an empty gradient, since records are appended to it.
FillStyle ReadMorphFill(Reader& r, FillStyle& end) {
  FillStyle s;
  s.type = end.type = r.U8();
  switch (s.type) {
    case FillStyle::kSolid:
      s.color = ReadRgba(r);
      end.color = ReadRgba(r);
      break;
    case FillStyle::kLinear:
    case FillStyle::kRadial:
    case FillStyle::kFocal: {
      s.matrix = ReadMatrix(r);
      end.matrix = ReadMatrix(r);
      unsigned n = r.U8();
      // The spread and interpolation bits share the count byte as in GRADIENT.
      s.gradient.spread = end.gradient.spread = uint8_t(n >> 6);
      s.gradient.interpolation = end.gradient.interpolation = uint8_t((n >> 4) & 3);
      n &= 0x0f;
      for (unsigned i = 0; i < n; ++i) {
        GradientRecord a, b;
        a.ratio = r.U8();
        a.color = ReadRgba(r);
        b.ratio = r.U8();
        b.color = ReadRgba(r);
        s.gradient.records.push_back(a);
        end.gradient.records.push_back(b);
      }
      if (s.type == FillStyle::kFocal) {
        s.gradient.focal = r.Fixed8();
        end.gradient.focal = r.Fixed8();
      }
      break;
    }
    case FillStyle::kRepeatingBitmap:
    case FillStyle::kClippedBitmap:
    case FillStyle::kHardRepeatingBitmap:
    case FillStyle::kHardClippedBitmap:
      s.bitmapId = end.bitmapId = r.U16();
      s.matrix = ReadMatrix(r);
      end.matrix = ReadMatrix(r);
      break;
    default:
      // A style stores no length, so nothing after an unknown type can be located.
      throw ParseError("unknown morph fill style");
  }
  return s;
}

}  // namespace

FillStyle ReadFillStyle(Reader& r, int shapeVersion) {
  FillStyle s;
  s.type = r.U8();
  switch (s.type) {
    case FillStyle::kSolid:
      s.color = shapeVersion >= 3 ? ReadRgba(r) : ReadRgb(r);
      break;
    case FillStyle::kLinear:
    case FillStyle::kRadial:
    case FillStyle::kFocal:
      s.matrix = ReadMatrix(r);
      s.gradient = ReadGradient(r, shapeVersion, s.type == FillStyle::kFocal);
      break;
    case FillStyle::kRepeatingBitmap:
    case FillStyle::kClippedBitmap:
    case FillStyle::kHardRepeatingBitmap:
    case FillStyle::kHardClippedBitmap:
      s.bitmapId = r.U16();
      s.matrix = ReadMatrix(r);
      break;
    default:
      throw ParseError("unknown fill style");
  }
  return s;
}

void ReadShapeRecords(Reader& r, int shapeVersion, unsigned fillBits, unsigned lineBits,
                      std::vector<StyleGroup>* groups, std::vector<ShapeRecord>& records) {
  // The pen position: edges add to it, so every record gets absolute coordinates.
  double x = 0, y = 0;
  r.Align();
  // Unread bits of the last byte count as data, so a list lacking its end record may finish with a
  // ParseError, which the callers here catch.
  while (!r.AtEnd()) {
    ShapeRecord rec;
    if (!r.Flag()) {
      bool newStyles = r.Flag();
      bool line = r.Flag();
      bool fill1 = r.Flag();
      bool fill0 = r.Flag();
      bool move = r.Flag();
      if (!newStyles && !line && !fill1 && !fill0 && !move) break;  // EndShapeRecord
      rec.kind = ShapeRecord::Kind::Style;
      if (move) {
        unsigned n = r.UB(5);
        // A move is measured from the shape's origin, not from the pen, so it replaces x and y.
        x = r.SB(n);
        y = r.SB(n);
        rec.hasMove = true;
      }
      // The values follow in the order move, fill0, fill1, line, which differs from the order of
      // their flags. An index width of 0 reads no bits and gives 0.
      if (fill0) {
        rec.hasFill0 = true;
        rec.fill0 = r.UB(fillBits);
      }
      if (fill1) {
        rec.hasFill1 = true;
        rec.fill1 = r.UB(fillBits);
      }
      if (line) {
        rec.hasLine = true;
        rec.line = r.UB(lineBits);
      }
      rec.x = x;
      rec.y = y;
      // The indices above were read with the old widths; the widths read here apply from the next
      // record on. With no group list to fill, no tables are read.
      if (newStyles && groups != nullptr && shapeVersion >= 2) {
        StyleGroup g;
        g.fills = ReadFillStyles(r, shapeVersion);
        g.lines = ReadLineStyles(r, shapeVersion);
        r.Align();
        fillBits = r.UB(4);
        lineBits = r.UB(4);
        groups->push_back(std::move(g));
        rec.newStyles = true;
      }
      records.push_back(rec);
      continue;
    }
    bool straight = r.Flag();
    // The stored width is 2 less than the real one, so 4 bits cover 2 to 17.
    unsigned n = r.UB(4) + 2;
    if (straight) {
      rec.kind = ShapeRecord::Kind::Line;
      // A set first flag means both deltas are stored; otherwise the second flag picks vertical
      // (1) or horizontal (0).
      if (r.Flag()) {
        x += r.SB(n);
        y += r.SB(n);
      } else if (r.Flag()) {
        y += r.SB(n);
      } else {
        x += r.SB(n);
      }
    } else {
      rec.kind = ShapeRecord::Kind::Curve;
      x += r.SB(n);
      y += r.SB(n);
      rec.cx = x;
      rec.cy = y;
      // The end point is relative to the control point, not to the curve's start: from (10, 10),
      // deltas (5, 0) and (5, 5) give control (15, 10) and end (20, 15).
      x += r.SB(n);
      y += r.SB(n);
    }
    rec.x = x;
    rec.y = y;
    records.push_back(rec);
  }
}

Shape ReadShape(Reader& r, int shapeVersion) {
  Shape shape;
  shape.bounds = ReadRect(r);
  if (shapeVersion >= 4) {
    ReadRect(r);  // EdgeBounds
    // 5 + 1 + 2 bits make one byte, so 0x04 sets nonZero.
    r.UB(5);
    shape.nonZero = r.Flag();
    r.UB(2);  // UsesNonScalingStrokes, UsesScalingStrokes
    r.Align();
  }
  StyleGroup g;
  g.fills = ReadFillStyles(r, shapeVersion);
  g.lines = ReadLineStyles(r, shapeVersion);
  // The tag's own styles become group 0; groups met among the records are appended after it in
  // stream order.
  shape.groups.push_back(std::move(g));
  r.Align();
  unsigned fillBits = r.UB(4);
  unsigned lineBits = r.UB(4);
  try {
    ReadShapeRecords(r, shapeVersion, fillBits, lineBits, &shape.groups, shape.records);
  } catch (const ParseError&) {
    // A cut record list keeps the edges read so far.
  }
  return shape;
}

MorphShape ReadMorphShape(Reader& r, int morphVersion) {
  MorphShape m;
  m.startBounds = ReadRect(r);
  m.endBounds = ReadRect(r);
  if (morphVersion >= 2) {
    ReadRect(r);  // StartEdgeBounds
    ReadRect(r);  // EndEdgeBounds
    r.U8();       // reserved and stroke scaling flags
  }
  uint32_t offset = r.U32();
  // The offset counts from the byte after its own field: ending at 40 with offset 100 gives 140.
  // The 64-bit sum cannot wrap for a huge offset.
  uint64_t endEdgesAt = uint64_t(r.Position()) + offset;
  // Passing 2 enables the 16-bit count escape for either morph version.
  size_t n = ReadCount(r, 2);
  for (size_t i = 0; i < n; ++i) {
    // Declared inside the loop so that each fill starts with an empty gradient for ReadMorphFill
    // to append to.
    FillStyle end;
    m.startFills.push_back(ReadMorphFill(r, end));
    m.endFills.push_back(end);
  }
  n = ReadCount(r, 2);
  for (size_t i = 0; i < n; ++i) {
    LineStyle a, b;
    a.width = r.U16();
    b.width = r.U16();
    if (morphVersion >= 2) {
      // Caps, join, flags and miter limit are stored once and shared by both ends; only widths and
      // colours or fills are paired.
      a.startCap = b.startCap = uint8_t(r.UB(2));
      a.join = b.join = uint8_t(r.UB(2));
      a.hasFill = b.hasFill = r.Flag();
      a.noHScale = b.noHScale = r.Flag();
      a.noVScale = b.noVScale = r.Flag();
      r.UB(1);
      r.UB(5);
      a.noClose = b.noClose = r.Flag();
      a.endCap = b.endCap = uint8_t(r.UB(2));
      if (a.join == 2) a.miterLimit = b.miterLimit = r.Fixed8();
      if (a.hasFill) {
        a.fill = ReadMorphFill(r, b.fill);
        a.color = a.fill.color;
        b.color = b.fill.color;
      } else {
        a.color = ReadRgba(r);
        b.color = ReadRgba(r);
      }
    } else {
      a.color = ReadRgba(r);
      b.color = ReadRgba(r);
    }
    m.startLines.push_back(a);
    m.endLines.push_back(b);
  }
  r.Align();
  unsigned fillBits = r.UB(4);
  unsigned lineBits = r.UB(4);
  try {
    // A null group list keeps style tables out of morph records, and that is the one place the
    // version argument matters.
    ReadShapeRecords(r, 3, fillBits, lineBits, nullptr, m.startRecords);
  } catch (const ParseError&) {
  }
  // The end edges are found by offset, so they are read even when the start list was cut. An
  // offset past the data leaves endRecords empty.
  if (endEdgesAt < r.Size()) {
    // Current() minus Position() is the start of this reader's data, the origin endEdgesAt is
    // measured from.
    Reader e(r.Current() - r.Position() + endEdgesAt, size_t(r.Size() - endEdgesAt));
    try {
      // The end list has its own index widths; the start list's are not reused.
      unsigned endFillBits = e.UB(4);
      unsigned endLineBits = e.UB(4);
      ReadShapeRecords(e, 3, endFillBits, endLineBits, nullptr, m.endRecords);
    } catch (const ParseError&) {
    }
  }
  return m;
}

}  // namespace swf
