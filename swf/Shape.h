// Shape tag structures: fill and line styles and shape records with absolute coordinates
// (twips), as DefineShape 1-4, DefineMorphShape 1-2 and font glyphs carry them.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/Records.h"

namespace swf {

struct GradientRecord {
  uint8_t ratio = 0;
  Rgba color;
};

struct Gradient {
  uint8_t spread = 0;         // 0 pad, 1 reflect, 2 repeat
  uint8_t interpolation = 0;  // 0 normal RGB, 1 linear RGB
  double focal = 0;           // focal gradients: -1..1
  std::vector<GradientRecord> records;
};

struct FillStyle {
  enum Type : uint8_t {
    kSolid = 0x00,
    kLinear = 0x10,
    kRadial = 0x12,
    kFocal = 0x13,
    kRepeatingBitmap = 0x40,
    kClippedBitmap = 0x41,
    kHardRepeatingBitmap = 0x42,
    kHardClippedBitmap = 0x43,
  };
  uint8_t type = kSolid;
  Rgba color;
  Matrix matrix;  // gradient or bitmap matrix
  Gradient gradient;
  uint16_t bitmapId = 0;
};

struct LineStyle {
  uint16_t width = 0;  // twips
  Rgba color;
  uint8_t startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
  uint8_t join = 0;                  // 0 round, 1 bevel, 2 miter
  double miterLimit = 3;
  bool hasFill = false;
  FillStyle fill;
  bool noHScale = false, noVScale = false;
  bool noClose = false;
};

struct StyleGroup {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
};

struct ShapeRecord {
  enum class Kind : uint8_t { Style, Line, Curve };
  Kind kind = Kind::Style;
  // Style changes: which fields are set, the style indices (0 = none, else 1-based within the
  // current group) and whether a new style group starts here.
  bool hasMove = false, hasFill0 = false, hasFill1 = false, hasLine = false, newStyles = false;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  double x = 0, y = 0;    // move target, or the edge's end point
  double cx = 0, cy = 0;  // control point of a curve
};

struct Shape {
  Rect bounds;
  bool nonZero = false;            // DefineShape4 UsesFillWindingRule
  std::vector<StyleGroup> groups;  // groups[0] is the initial styles; each newStyles adds one
  std::vector<ShapeRecord> records;
};

struct MorphShape {
  Rect startBounds, endBounds;
  // Start and end styles pair up index by index.
  std::vector<FillStyle> startFills, endFills;
  std::vector<LineStyle> startLines, endLines;
  std::vector<ShapeRecord> startRecords, endRecords;
};

// shapeVersion: 1..4 for DefineShape..DefineShape4 (colours are RGBA from 3 on, line styles
// are LINESTYLE2 in 4).
FillStyle ReadFillStyle(Reader& r, int shapeVersion);
// Reads SHAPE records until the end record or the end of the data. Style groups read by
// newStyles records are appended to `groups` (ignored when null: glyphs have none).
void ReadShapeRecords(Reader& r, int shapeVersion, unsigned fillBits, unsigned lineBits,
                      std::vector<StyleGroup>* groups, std::vector<ShapeRecord>& records);

// Body of DefineShape/2/3/4 after the character id.
Shape ReadShape(Reader& r, int shapeVersion);
// Body of DefineMorphShape (version 1) or DefineMorphShape2 (version 2) after the character id.
MorphShape ReadMorphShape(Reader& r, int morphVersion);

}  // namespace swf
