#include "player/BitmapNoise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace player {
namespace {

// The minimal standard generator (Park and Miller), as noise() uses it.
struct Random {
  int64_t state;
  explicit Random(int32_t seed) : state(seed > 0 ? seed : 1 - int64_t(seed)) {
    state %= 2147483647;
    if (state == 0) state = 1;
  }
  int64_t Next() { return state = state * 16807 % 2147483647; }
};

// Improved gradient noise over a permutation of 256 made from the seed; `period` > 0 makes it
// repeat every `period` lattice cells (stitching).
class Gradients {
 public:
  explicit Gradients(Random& random) {
    for (int i = 0; i < 256; ++i) perm_[size_t(i)] = uint8_t(i);
    for (int i = 255; i > 0; --i) std::swap(perm_[size_t(i)], perm_[size_t(random.Next() % (i + 1))]);
  }
  double At(double x, double y, int periodX, int periodY) const {
    // Far coordinates (and NaN) come back into the range where the lattice cell is an integer.
    constexpr double kFar = 1e12;
    x = std::isnan(x) ? 0 : std::clamp(x, -kFar, kFar);
    y = std::isnan(y) ? 0 : std::clamp(y, -kFar, kFar);
    const double fx = std::floor(x), fy = std::floor(y);
    const double rx = x - fx, ry = y - fy;
    const long long ix = (long long)fx, iy = (long long)fy;
    auto cell = [](long long i, int period) {
      if (period > 0) i = ((i % period) + period) % period;
      return int(i & 255);
    };
    const int x0 = cell(ix, periodX), x1 = cell(ix + 1, periodX), y0 = cell(iy, periodY), y1 = cell(iy + 1, periodY);
    const double u = Fade(rx), v = Fade(ry);
    const double a = Lerp(u, Grad(Hash(x0, y0), rx, ry), Grad(Hash(x1, y0), rx - 1, ry));
    const double b = Lerp(u, Grad(Hash(x0, y1), rx, ry - 1), Grad(Hash(x1, y1), rx - 1, ry - 1));
    return Lerp(v, a, b);  // about -1 ... 1
  }

 private:
  static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
  static double Lerp(double t, double a, double b) { return a + t * (b - a); }
  int Hash(int x, int y) const { return perm_[size_t((perm_[size_t(x)] + y) & 255)]; }
  static double Grad(int h, double x, double y) {
    switch (h & 7) {
      case 0: return x + y;
      case 1: return x - y;
      case 2: return -x + y;
      case 3: return -x - y;
      case 4: return x;
      case 5: return -x;
      case 6: return y;
      default: return -y;
    }
  }
  std::array<uint8_t, 256> perm_{};
};

}  // namespace

void PerlinNoise(BitmapPixels& b, const PerlinSettings& s) {
  if (b.Disposed()) return;
  Random random(s.seed);
  const int octaves = std::clamp(s.octaves, 0, kMaxPerlinOctaves);
  // One noise per channel asked for, in the order red, green, blue, alpha.
  const bool alpha = (s.channels & 8) && b.transparent;
  const bool colour[3] = {s.gray || (s.channels & 1), !s.gray && (s.channels & 2), !s.gray && (s.channels & 4)};
  std::vector<Gradients> noise;
  for (int c = 0; c < 4; ++c) noise.emplace_back(random);
  // Features below a thousandth of a pixel look alike: the sizes are kept above that.
  auto base = [](double v) { return std::isfinite(v) && std::fabs(v) > 0 ? std::max(std::fabs(v), 1e-3) : 1.0; };
  const double baseX = base(s.baseX), baseY = base(s.baseY);
  auto value = [&](const Gradients& g, int x, int y) {
    double sum = 0, weight = 1, scale = 1, total = 0;
    for (int o = 0; o < std::min(octaves, kPerlinOctavesSeen); ++o) {
      const double ox = size_t(2 * o) < s.offsets.size() ? s.offsets[size_t(2 * o)] : 0;
      const double oy = size_t(2 * o + 1) < s.offsets.size() ? s.offsets[size_t(2 * o + 1)] : 0;
      const double fx = baseX / scale, fy = baseY / scale;
      auto period = [&](int side, double feature) { return s.stitch ? int(std::lround(std::clamp(side / feature, 1.0, 1e9))) : 0; };
      const int periodX = period(b.width, fx), periodY = period(b.height, fy);
      const double n = g.At((x + ox) / fx, (y + oy) / fy, periodX, periodY);
      sum += (s.fractal ? n : std::fabs(n)) * weight;
      total += weight;
      weight /= 2;
      scale *= 2;
    }
    if (total <= 0) return s.fractal ? 128u : 0u;
    const double v = s.fractal ? (sum / total + 1) * 127.5 : sum / total * 255;
    return uint32_t(std::clamp(v, 0.0, 255.0));
  };
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      uint32_t c[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        if (colour[i]) c[i] = value(noise[size_t(i)], x, y);
      if (s.gray) c[1] = c[2] = c[0];
      const uint32_t a = alpha ? value(noise[3], x, y) : 255;
      b.Set(x, y, a << 24 | c[0] << 16 | c[1] << 8 | c[2]);
    }
  }
}

int32_t PixelDissolve(BitmapPixels& dst, const BitmapPixels& src, PixelRect r, int dx, int dy, int32_t seed,
                      long long count, uint32_t fill) {
  const long long area = (long long)r.width * r.height;
  if (area <= 0 || count <= 0 || dst.Disposed()) return seed;
  count = std::min(count, area);
  // A full-period walk over the next power of two at least `area` (x -> 5x + 1, odd step), the
  // places past the rectangle skipped: every pixel once before any again.
  uint64_t size = 1;
  while ((long long)size < area) size <<= 1;
  uint64_t state = uint64_t(uint32_t(seed)) & (size - 1);
  const std::vector<uint32_t> pixels = &src == &dst ? std::vector<uint32_t>() : SourcePixels(src, r);
  for (long long done = 0; done < count;) {
    state = (state * 5 + 1) & (size - 1);
    if ((long long)state >= area) continue;
    const int x = int(state % uint64_t(r.width)), y = int(state / uint64_t(r.width));
    dst.Set(dx + x, dy + y, pixels.empty() ? fill : pixels[state]);
    ++done;
  }
  return int32_t(state);
}

}  // namespace player
