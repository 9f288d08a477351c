#include "flash/GdiFonts.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Handles.h"

namespace {

// Outlines are asked at this em height, so one logical unit is one font unit of most fonts.
constexpr int kEmHeight = 2048;

double FromFixed(FIXED f) { return f.value + f.fract / 65536.0; }

// A memory DC with the font selected into it; released in reverse order (the font leaves the DC first).
class SelectedFont {
 public:
  SelectedFont(brv::MemoryDC dc, brv::GdiObject<HFONT> font)
      : dc_(std::move(dc)), font_(std::move(font)), selected_(dc_.Get(), font_.Get()) {}
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  HDC Dc() const { return dc_.Get(); }

 private:
  brv::MemoryDC dc_;
  brv::GdiObject<HFONT> font_;
  brv::SelectScope selected_;
};

class GdiFont : public fonts::DeviceFont {
 public:
  explicit GdiFont(std::unique_ptr<SelectedFont> font) : font_(std::move(font)) {
    TEXTMETRICA tm{};
    if (GetTextMetricsA(font_->Dc(), &tm)) {
      // The cell's ascent includes the internal leading; the em square is what glyphs are drawn in.
      ascent_ = tm.tmAscent;
      descent_ = tm.tmDescent;
      gap_ = tm.tmExternalLeading;
    }
  }

  double UnitsPerEm() const override { return kEmHeight; }
  double Ascent() const override { return ascent_; }
  double Descent() const override { return descent_; }
  double LineGap() const override { return gap_; }

  bool GlyphFor(uint32_t codePoint, fonts::Glyph* glyph) const override {
    if (codePoint > 0xFFFF) return false;  // beyond the basic plane GDI needs surrogates: not drawn
    const WCHAR ch = static_cast<WCHAR>(codePoint);
    WORD index = 0xFFFF;
    if (GetGlyphIndicesW(font_->Dc(), &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
      return false;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const UINT format = GGO_NATIVE | GGO_UNHINTED;
    const DWORD size = GetGlyphOutlineW(font_->Dc(), ch, format, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR) return false;
    glyph->outline = {};
    std::vector<BYTE> buffer(size);
    if (size > 0 && GetGlyphOutlineW(font_->Dc(), ch, format, &gm, size, buffer.data(), &identity) == GDI_ERROR)
      return false;
    glyph->advance = gm.gmCellIncX;
    Convert(buffer, &glyph->outline);
    return true;
  }

 private:
  // GDI's outline records (contours of lines and quadratic B-splines, y up) into a path, y down.
  static void Convert(const std::vector<BYTE>& data, render::Path* path) {
    size_t at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= data.size()) {
      TTPOLYGONHEADER header;
      memcpy(&header, data.data() + at, sizeof header);
      if (header.cb < sizeof header || at + header.cb > data.size()) return;
      const size_t end = at + header.cb;
      double x = FromFixed(header.pfxStart.x), y = FromFixed(header.pfxStart.y);
      path->MoveTo(x, -y);
      size_t c = at + sizeof header;
      while (c + offsetof(TTPOLYCURVE, apfx) <= end) {
        WORD type = 0, count = 0;
        memcpy(&type, data.data() + c + offsetof(TTPOLYCURVE, wType), sizeof type);
        memcpy(&count, data.data() + c + offsetof(TTPOLYCURVE, cpfx), sizeof count);
        const size_t pointsAt = c + offsetof(TTPOLYCURVE, apfx);
        if (pointsAt + count * sizeof(POINTFX) > end) return;
        std::vector<POINTFX> p(count);
        if (count > 0) memcpy(p.data(), data.data() + pointsAt, count * sizeof(POINTFX));
        if (type == TT_PRIM_LINE) {
          for (const POINTFX& q : p) path->LineTo(FromFixed(q.x), -FromFixed(q.y));
        } else if (count > 0) {
          // A quadratic B-spline: every point but the last is a control point; the curve passes
          // through the midpoints between consecutive control points and ends at the last point.
          for (WORD i = 0; i + 1 < count; ++i) {
            const double cx = FromFixed(p[i].x), cy = FromFixed(p[i].y);
            double ex = FromFixed(p[i + 1].x), ey = FromFixed(p[i + 1].y);
            if (i + 2 < count) ex = (cx + ex) / 2, ey = (cy + ey) / 2;
            path->QuadTo(cx, -cy, ex, -ey);
          }
          if (count == 1) path->LineTo(FromFixed(p[0].x), -FromFixed(p[0].y));
        }
        c = pointsAt + count * sizeof(POINTFX);
      }
      path->Close();
      at = end;
    }
  }

  std::unique_ptr<SelectedFont> font_;
  double ascent_ = kEmHeight * 0.9, descent_ = kEmHeight * 0.2, gap_ = 0;
};

class GdiFonts : public fonts::DeviceFonts {
 public:
  std::shared_ptr<const fonts::DeviceFont> Find(const std::string& name, bool bold, bool italic) override {
    const fonts::Kind kind = fonts::KindOf(name);
    std::string face = name;
    if (name.empty() || name[0] == '_') face = kind == fonts::Kind::Serif ? "Times New Roman"
                                                : kind == fonts::Kind::Mono ? "Courier New"
                                                                            : "Arial";
    const auto key = std::make_tuple(face, bold, italic);
    auto it = loaded_.find(key);
    if (it != loaded_.end()) return it->second;
    auto font = Create(face, bold, italic);
    // A name the system maps to a font without outlines (a bitmap font) falls back to Arial.
    if (!font && face != "Arial") font = Create("Arial", bold, italic);
    loaded_[key] = font;
    return font;
  }

 private:
  static std::shared_ptr<const fonts::DeviceFont> Create(const std::string& face, bool bold, bool italic) {
    LOGFONTA lf{};
    lf.lfHeight = -kEmHeight;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_OUTLINE_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    brv::GdiObject<HFONT> hfont(CreateFontIndirectA(&lf));
    if (!hfont) return nullptr;
    brv::MemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc) return nullptr;
    auto selected = std::make_unique<SelectedFont>(std::move(dc), std::move(hfont));
    // Only fonts with outlines will do.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    if (GetGlyphOutlineW(selected->Dc(), L'H', GGO_NATIVE | GGO_UNHINTED, &gm, 0, nullptr, &identity) == GDI_ERROR)
      return nullptr;
    return std::make_shared<GdiFont>(std::move(selected));
  }

  std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<const fonts::DeviceFont>> loaded_;
};

}  // namespace

std::shared_ptr<fonts::DeviceFonts> SystemDeviceFonts() {
  static std::shared_ptr<fonts::DeviceFonts> instance = std::make_shared<GdiFonts>();
  return instance;
}
