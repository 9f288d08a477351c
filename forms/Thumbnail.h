// TThumbnail: a picture shrunk to fit its box (aspect kept, centred, never enlarged), in a sunken
// frame; "(none)" when it holds no picture.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/BmpDecode.h"
#include "forms/Controls.h"

namespace forms {

class TThumbnail : public TGraphicControl {
 public:
  explicit TThumbnail(TWinControl* parent);
  // Shows the bitmap file's picture; false (and shows none) when the bytes are no bitmap it can show.
  bool SetPicture(const std::vector<uint8_t>& bmpFile);
  void Clear();
  bool Empty() const { return image_.Empty(); }
  void Paint(HDC dc) override;

 private:
  bmp::Image image_;
};

}  // namespace forms
