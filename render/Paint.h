// Paint sources: the premultiplied colour of each device pixel of a span for a solid colour, a
// gradient or a bitmap, after the colour transform.
#pragma once

#include <cstdint>
#include <memory>

#include "render/Renderer.h"

namespace render {

// c' = clamp(c * mul + add) per channel, with the multipliers in 8.8 fixed point as SWF stores them.
Rgba ApplyColorTransform(const ColorTransform& ct, Rgba c);

// Inverse of m; false when m is singular or not finite.
bool Invert(const Matrix& m, Matrix* out);

// Entries of a gradient's colour ramp: finer than the 256 ratios, so steep gradients come out smooth.
constexpr int kRampSize = 1024;

class PaintSource {
 public:
  // Sets up `paint` mapped to device pixels by `toDevice`. Returns false when the paint draws
  // nothing (a null bitmap, a singular matrix, a gradient without stops).
  bool Prepare(const Paint& paint, const Matrix& toDevice, const ColorTransform& colors);

  // True when every pixel has the same colour, Solid().
  bool IsSolid() const { return kind_ == Kind::Solid; }
  uint32_t Solid() const { return solid_; }

  // Writes the colours of pixels (x .. x+len-1, y) to out.
  void Generate(int y, int x, int len, uint32_t* out) const;

 private:
  enum class Kind { Solid, Linear, Radial, Focal, Bitmap };
  void GenerateGradient(int y, int x, int len, uint32_t* out) const;
  void GenerateBitmap(int y, int x, int len, uint32_t* out) const;
  // Nearest-neighbour samples four pixels at a time from the start of the run, as GenerateBitmap
  // does each; returns how many it wrote (the rest is left to GenerateBitmap's own loop).
  int NearestFours(int y, int x, int len, uint32_t* out) const;
  uint32_t Texel(int64_t u, int64_t v) const;

  Kind kind_ = Kind::Solid;
  uint32_t solid_ = 0;
  Matrix inverse_;  // device to gradient or bitmap space
  Spread spread_ = Spread::Pad;
  double focal_ = 0;
  uint32_t ramp_[kRampSize] = {};
  const Image* bitmap_ = nullptr;
  std::shared_ptr<const Image> bitmapHold_;
  bool repeat_ = true, smooth_ = false;
  bool transformTexels_ = false;
  ColorTransform colors_;
};

}  // namespace render
