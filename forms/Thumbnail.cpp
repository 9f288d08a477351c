#include "forms/Thumbnail.h"

#include <algorithm>
#include <exception>

#include "common/Dib.h"

namespace forms {

TThumbnail::TThumbnail(TWinControl* parent) : TGraphicControl(parent) { rect_ = {0, 0, 82, 82}; }

bool TThumbnail::SetPicture(const std::vector<uint8_t>& bmpFile) {
  try {
    image_ = bmp::Decode(bmpFile.data(), bmpFile.size());
  } catch (const std::exception&) {
    image_ = bmp::Image();
    Invalidate();
    return false;
  }
  Invalidate();
  return true;
}

void TThumbnail::Clear() {
  image_ = bmp::Image();
  Invalidate();
}

void TThumbnail::Paint(HDC dc) {
  RECT box = rect_;
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));  // system brush: not ours to delete
  if (image_.Empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SelectScope font(dc, Font().Handle());
    DrawTextA(dc, "(none)", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  const int boxW = box.right - box.left, boxH = box.bottom - box.top;
  const double scale = std::min({1.0, double(boxW) / image_.width, double(boxH) / image_.height});
  const int w = std::max(1, int(image_.width * scale)), h = std::max(1, int(image_.height * scale));
  const BITMAPINFO info = brv::TopDownDib32(image_.width, image_.height);
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, box.left + (boxW - w) / 2, box.top + (boxH - h) / 2, w, h, 0, 0, image_.width, image_.height,
                image_.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace forms
