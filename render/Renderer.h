// The drawing interface between the player and whatever paints its frames.
//
// The player walks its display list and calls these operations in back-to-front order; a raster
// renderer paints them into a pixel buffer, a null renderer serves tests. Everything here is plain
// data: no Win32, no SWF types.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace render {

// Affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty (the SWF MATRIX fields are
// a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // (this * other)(p) == this(other(p)): other is applied first.
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  static Matrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
};

// Straight (not premultiplied) colour.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// SWF colour transform: c' = clamp(c * mul + add), add in 0..255 units, applied to straight colour.
struct ColorTransform {
  float mulR = 1, mulG = 1, mulB = 1, mulA = 1;
  float addR = 0, addG = 0, addB = 0, addA = 0;

  // (this * inner)(c) == this(inner(c)): inner is applied first.
  ColorTransform operator*(const ColorTransform& in) const {
    return {mulR * in.mulR, mulG * in.mulG, mulB * in.mulB, mulA * in.mulA,
            addR + mulR * in.addR, addG + mulG * in.addG, addB + mulB * in.addB, addA + mulA * in.addA};
  }
  bool IsIdentity() const {
    return mulR == 1 && mulG == 1 && mulB == 1 && mulA == 1 && addR == 0 && addG == 0 && addB == 0 && addA == 0;
  }
};

struct Point {
  double x = 0, y = 0;
};

// Outline made of move, line and quadratic-curve segments. A Move starts a new contour; fills close
// every contour implicitly; strokes leave a contour open unless Close follows it.
struct Path {
  enum class Verb : uint8_t { Move, Line, Quad, Close };
  std::vector<Verb> verbs;
  std::vector<Point> points;  // Move and Line take one point, Quad two (control, end), Close none

  void MoveTo(double x, double y) { verbs.push_back(Verb::Move); points.push_back({x, y}); }
  void LineTo(double x, double y) { verbs.push_back(Verb::Line); points.push_back({x, y}); }
  void QuadTo(double cx, double cy, double x, double y) {
    verbs.push_back(Verb::Quad);
    points.push_back({cx, cy});
    points.push_back({x, y});
  }
  void Close() { verbs.push_back(Verb::Close); }
  bool Empty() const { return verbs.empty(); }
};

enum class FillRule : uint8_t { NonZero, EvenOdd };

// Pixels: premultiplied alpha, one 32-bit word each, 0xAARRGGBB (the byte order of a Windows
// 32-bit top-down DIB on little-endian machines: B, G, R, A in memory).
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height, rows top to bottom
};

enum class Spread : uint8_t { Pad, Reflect, Repeat };
enum class Interpolation : uint8_t { Rgb, LinearRgb };

struct GradientStop {
  uint8_t ratio = 0;  // 0..255 along the gradient
  Rgba color;
};

// Gradient space is the SWF gradient square: x and y from -16384 to 16384. A linear gradient runs
// along x from -16384 (ratio 0) to 16384 (ratio 255); a radial one from the centre (ratio 0) to
// radius 16384 (ratio 255); a focal one like radial with its focus at (focal * 16384, 0).
// `matrix` maps gradient space into path space.
struct Gradient {
  enum class Kind : uint8_t { Linear, Radial, Focal };
  Kind kind = Kind::Linear;
  Matrix matrix;
  Spread spread = Spread::Pad;
  Interpolation interpolation = Interpolation::Rgb;
  float focal = 0;  // -1..1, Focal only
  std::vector<GradientStop> stops;
};

struct Paint {
  enum class Kind : uint8_t { Solid, Gradient, Bitmap };
  Kind kind = Kind::Solid;
  Rgba color;                         // Solid
  Gradient gradient;                  // Gradient
  std::shared_ptr<const Image> bitmap;  // Bitmap; null draws nothing
  Matrix bitmapMatrix;                // Bitmap: bitmap pixel space into path space
  bool repeat = true;                 // Bitmap: tile beyond the edges, else clamp to the edge pixels
  bool smooth = false;                // Bitmap: bilinear instead of nearest-neighbour sampling
};

enum class LineCap : uint8_t { Round, None, Square };
enum class LineJoin : uint8_t { Round, Bevel, Miter };

struct Stroke {
  double width = 1;  // in path units; the stroke is transformed with the path
  LineCap startCap = LineCap::Round, endCap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  double miterLimit = 3;
  bool scaleStroke = true;  // false: width is in device pixels whatever the transform
};

enum class BlendMode : uint8_t {
  Normal, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay,
  HardLight
};

// A filter on a group's pixels, sizes in device pixels. Blur spreads each pixel over a box of
// blurX x blurY pixels, `passes` times (more passes come closer to a Gaussian). DropShadow and Glow
// draw the group's shape, blurred, in `color`, `strength` times as opaque, offset by `distance` at
// `angle` (radians, clockwise from the x axis); `inner` keeps it inside the shape, `knockout`
// leaves the group itself out of the result, as does `compositeSource` false for the outer kind.
// Bevel lights the edges from `angle` in `highlight` and shades the far side in `color`.
// ColorMatrix maps each straight colour through a 4 x 5 matrix (rows r, g, b, a; columns r, g, b,
// a and an offset in 0..255 units).
struct Filter {
  enum class Kind : uint8_t { Blur, DropShadow, Glow, Bevel, ColorMatrix };
  Kind kind = Kind::Blur;
  double blurX = 0, blurY = 0;
  int passes = 1;
  Rgba color, highlight;
  double angle = 0, distance = 0, strength = 1;
  bool inner = false, knockout = false, compositeSource = true;
  float matrix[20] = {};
};

// Pairing rules and nesting caps, as RasterRenderer enforces them (callers need not be perfect,
// and a hostile movie cannot make a renderer fail):
// - BeginMask, EndMask and PopMask come in that order for each mask; what is drawn between
//   BeginMask and EndMask builds the mask, what follows EndMask is clipped by it until PopMask.
//   An EndMask with no mask being built, and a PopMask with no mask, are ignored.
// - PushLayer or PushFilteredLayer pairs with the next unmatched PopLayer; a PopLayer without a
//   group is ignored. Masks and groups nest inside one another freely, but a mask begun inside a
//   group should be popped before the group is.
// - Caps: at most 16 groups and 32 masks are open at once. A deeper group is drawn straight into
//   the one around it (its blend mode and filters are dropped); what is drawn inside a mask deeper
//   than the cap is not shown. Pushes beyond a cap are counted, so their pops stay paired.
// - Filters run on at most a few dozen target-sized areas a frame; groups beyond that are
//   composited unfiltered (RasterRenderer::Clear starts a new frame).
// The player nests sprites at most 32 deep, so real movies stay within the caps.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Fills `path` (in path space) mapped to device pixels by `toDevice`, painted with `paint` whose
  // colours pass through `colors`.
  virtual void Fill(const Path& path, FillRule rule, const Paint& paint, const Matrix& toDevice,
                    const ColorTransform& colors) = 0;
  virtual void StrokePath(const Path& path, const Stroke& stroke, const Paint& paint, const Matrix& toDevice,
                          const ColorTransform& colors) = 0;

  // Masks (SWF clip layers): what is drawn between BeginMask and EndMask is not shown; its coverage
  // becomes a mask that clips everything drawn after EndMask until the matching PopMask. Masks nest;
  // a nested mask is intersected with the enclosing one.
  virtual void BeginMask() = 0;
  virtual void EndMask() = 0;
  virtual void PopMask() = 0;

  // Groups drawn offscreen and composited as one with a blend mode (Layer, Alpha and Erase need
  // the group as a whole). A renderer may treat unsupported modes as Normal.
  virtual void PushLayer(BlendMode mode) = 0;
  virtual void PopLayer() = 0;
  // A group whose pixels pass through `filters`, in order, before they are composited with
  // `mode`; PopLayer ends it. A renderer without filters draws a plain group.
  virtual void PushFilteredLayer(BlendMode mode, const std::vector<Filter>& filters) {
    (void)filters;
    PushLayer(mode);
  }
  // A group that holds one fill or stroke and nothing else: the same pixels as PushLayer(mode), the
  // call, PopLayer(), which is what these do unless a renderer draws such a group more directly.
  virtual void FillInGroup(BlendMode mode, const Path& path, FillRule rule, const Paint& paint,
                           const Matrix& toDevice, const ColorTransform& colors) {
    PushLayer(mode);
    Fill(path, rule, paint, toDevice, colors);
    PopLayer();
  }
  virtual void StrokeInGroup(BlendMode mode, const Path& path, const Stroke& stroke, const Paint& paint,
                             const Matrix& toDevice, const ColorTransform& colors) {
    PushLayer(mode);
    StrokePath(path, stroke, paint, toDevice, colors);
    PopLayer();
  }
};

}  // namespace render
