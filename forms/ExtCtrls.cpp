/*
 * Holds the controls for layout, pictures and progress, and a timer. The panel is a window that
 * paints its bevels and caption into the background its parent class draws through, while image
 * and bevel have no window and draw on the parent's surface. A loaded bitmap reports to its image,
 * which resizes if asked to and repaints. The timer is no control: it registers with the
 * application and runs on the application's window.
 */
#include "forms/ExtCtrls.h"

#include <commctrl.h>

#include "common/Dib.h"
#include "forms/Application.h"
#include "forms/Streams.h"

namespace forms {

// ---- TPanel ----

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 185, 41};
  parentColor_ = false;
  color_ = clBtnFace;
  // WS_CLIPCHILDREN keeps the panel's painting off its child windows, and WS_EX_CONTROLPARENT lets
  // the Tab key reach the controls inside.
  CreateHandle(nullptr, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  bevelOuter_ = bevel;
  // The bevels take space from the aligned children, so these are laid out again before the
  // repaint.
  Realign();
  Invalidate();
}
void TPanel::SetBevelInner(TPanelBevel bevel) {
  bevelInner_ = bevel;
  Realign();
  Invalidate();
}
void TPanel::SetBevelWidth(int width) {
  bevelWidth_ = width;
  Realign();
  Invalidate();
}
void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

RECT TPanel::AlignRect() const {
  RECT r = ClientRect();
  // A bevel that is not bvNone takes its width on each side: with two bevels of width 2, a client
  // area of 185 by 41 leaves (4, 4, 181, 37).
  const int inset = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
  InflateRect(&r, -inset, -inset);
  return r;
}

namespace {

// One bevel ring of `width` pixels inside `r`, which shrinks by it.
void DrawBevel(HDC dc, RECT& r, TPanelBevel bevel, int width) {
  if (bevel == bvNone) return;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF topLeft = bevel == bvLowered ? shadow : bevel == bvRaised ? light : GetSysColor(COLOR_BTNFACE);
  const COLORREF bottomRight = bevel == bvLowered ? light : bevel == bvRaised ? shadow : GetSysColor(COLOR_BTNFACE);
  for (int i = 0; i < width; ++i) {
    GdiObject<HBRUSH> tl(CreateSolidBrush(topLeft)), br(CreateSolidBrush(bottomRight));
    // Top and left stop one pixel short, so the top right and bottom left corners belong to the
    // bottom and right colour.
    RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, tl.Get());
    FillRect(dc, &left, tl.Get());
    FillRect(dc, &bottom, br.Get());
    FillRect(dc, &right, br.Get());
    InflateRect(&r, -1, -1);
  }
}

}  // namespace

void TPanel::PaintBackground(HDC dc, const RECT& client) {
  FillRect(dc, &client, brush_.Get(Color()));
  // DrawBevel shrinks r, so the inner bevel lies within the outer one and the caption within both.
  RECT r = client;
  DrawBevel(dc, r, bevelOuter_, bevelWidth_);
  DrawBevel(dc, r, bevelInner_, bevelWidth_);
  if (caption_.empty()) return;
  SelectScope font(dc, font_.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(font_.Color()));
  // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX;
  flags |= alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
  DrawTextA(dc, caption_.c_str(), -1, &r, flags);
}

// ---- TBitmap, TImage ----

void TBitmap::LoadFromStream(TStream& stream) {
  const std::string bytes = stream.ReadRest();
  image_ = bmp::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Fired once the new image is in place, since the listener reads its size.
  if (OnChange) OnChange();
}

void TBitmap::Draw(HDC dc, int x, int y) const {
  if (Empty()) return;
  const BITMAPINFO info = brv::TopDownDib32(image_.width, image_.height);
  SetDIBitsToDevice(dc, x, y, image_.width, image_.height, 0, 0, 0, image_.height, image_.pixels.data(), &info,
                    DIB_RGB_COLORS);
}

void TBitmap::StretchDraw(HDC dc, const RECT& target) const {
  if (Empty()) return;
  const BITMAPINFO info = brv::TopDownDib32(image_.width, image_.height);
  // HALFTONE averages source pixels when shrinking, where the default mode would drop lines.
  const int oldMode = SetStretchBltMode(dc, HALFTONE);
  POINT oldOrigin;
  SetBrushOrgEx(dc, 0, 0, &oldOrigin);  // halftone needs it after the mode is set
  StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                image_.width, image_.height, image_.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  // The DC belongs to the caller, so its brush origin and stretch mode are put back.
  SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
  SetStretchBltMode(dc, oldMode);
}

TImage::TImage(TWinControl* parent) : TGraphicControl(parent) {
  rect_ = {0, 0, 105, 105};
  picture_.Bitmap().OnChange = [this] { PictureChanged(); };
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  PictureChanged();
}

void TImage::PictureChanged() {
  TBitmap& bitmap = picture_.Bitmap();
  // An empty picture has no size to take, so the control keeps its rectangle.
  if (autoSize_ && bitmap.Width() > 0 && bitmap.Height() > 0)
    SetBounds(Left(), Top(), Scaled(bitmap.Width()), Scaled(bitmap.Height()));
  Invalidate();
}

void TImage::ChangeScale(int m, int d) {
  TGraphicControl::ChangeScale(m, d);
  scaleM_ *= m;
  scaleD_ *= d;
  // For example, 120/96 becomes 5/4; a further change by 144/120 gives 720/480, which becomes 3/2.
  // Both m and d must be above zero, as two zeros would divide forever.
  for (int f : {2, 3, 5}) {  // keeps the fraction small over repeated changes (96 = 2^5 * 3)
    while (scaleM_ % f == 0 && scaleD_ % f == 0) scaleM_ /= f, scaleD_ /= f;
  }
  // With automatic size, the rectangle is computed anew from the bitmap, so rounding does not add
  // up over several changes.
  PictureChanged();
}

void TImage::Paint(HDC dc) {
  const TBitmap& bitmap = picture_.Bitmap();
  // At the original scale the pixels are copied one to one, without the blur of stretching.
  if (scaleM_ == scaleD_) {
    bitmap.Draw(dc, rect_.left, rect_.top);
    return;
  }
  // The target follows the bitmap's size, not the control's; what goes beyond rect_ is cut off by
  // the clip region that PaintSurface sets.
  const RECT target{rect_.left, rect_.top, rect_.left + Scaled(bitmap.Width()), rect_.top + Scaled(bitmap.Height())};
  bitmap.StretchDraw(dc, target);
}

// ---- TBevel ----

TBevel::TBevel(TWinControl* parent) : TGraphicControl(parent) { rect_ = {0, 0, 50, 50}; }

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  Invalidate();
}

void TBevel::Paint(HDC dc) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Lines are drawn in two tones, shadow before light for a lowered look and the reverse for a
  // raised one.
  const COLORREF first = style_ == bsLowered ? shadow : light, second = style_ == bsLowered ? light : shadow;
  GdiObject<HBRUSH> a(CreateSolidBrush(first)), b(CreateSolidBrush(second));
  const RECT r = rect_;
  auto fill = [&](int l, int t, int rr, int bb, HBRUSH brush) {
    RECT x{l, t, rr, bb};
    FillRect(dc, &x, brush);
  };
  switch (shape_) {
    case bsBox:
      fill(r.left, r.top, r.right, r.top + 1, a.Get());
      fill(r.left, r.top, r.left + 1, r.bottom, a.Get());
      fill(r.left, r.bottom - 1, r.right, r.bottom, b.Get());
      fill(r.right - 1, r.top, r.right, r.bottom, b.Get());
      break;
    case bsFrame:
      // Two outlines, the second shifted one pixel right and down, give an etched frame. The first
      // ends at right - 1 and bottom - 1 to leave room for the second.
      fill(r.left, r.top, r.right - 1, r.top + 1, a.Get());
      fill(r.left, r.top, r.left + 1, r.bottom - 1, a.Get());
      fill(r.left + 1, r.top + 1, r.right, r.top + 2, b.Get());
      fill(r.left + 1, r.top + 1, r.left + 2, r.bottom, b.Get());
      fill(r.left, r.bottom - 2, r.right - 1, r.bottom - 1, a.Get());
      fill(r.right - 2, r.top, r.right - 1, r.bottom - 1, a.Get());
      fill(r.left + 1, r.bottom - 1, r.right, r.bottom, b.Get());
      fill(r.right - 1, r.top + 1, r.right, r.bottom, b.Get());
      break;
    case bsTopLine:
      fill(r.left, r.top, r.right, r.top + 1, a.Get());
      fill(r.left, r.top + 1, r.right, r.top + 2, b.Get());
      break;
    case bsBottomLine:
      // Measured from the far edge, so the two rows are the last ones inside the rectangle.
      fill(r.left, r.bottom - 2, r.right, r.bottom - 1, a.Get());
      fill(r.left, r.bottom - 1, r.right, r.bottom, b.Get());
      break;
    case bsLeftLine:
      fill(r.left, r.top, r.left + 1, r.bottom, a.Get());
      fill(r.left + 1, r.top, r.left + 2, r.bottom, b.Get());
      break;
    case bsRightLine:
      fill(r.right - 2, r.top, r.right - 1, r.bottom, a.Get());
      fill(r.right - 1, r.top, r.right, r.bottom, b.Get());
      break;
    case bsSpacer:
      break;
  }
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 150, 16};
  CreateHandle(PROGRESS_CLASSA, 0, 0);
  SetRange(0, 100);
}

// TRUE asks for the lower limit, FALSE for the upper one.
int TProgressBar::Min() const { return handle_ ? static_cast<int>(SendMessageA(handle_, PBM_GETRANGE, TRUE, 0)) : 0; }
int TProgressBar::Max() const { return handle_ ? static_cast<int>(SendMessageA(handle_, PBM_GETRANGE, FALSE, 0)) : 0; }

void TProgressBar::SetRange(int min, int max) {
  // This form of the message takes limits beyond 65535, which the 16-bit PBM_SETRANGE cannot hold.
  if (handle_) SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

int TProgressBar::Position() const { return handle_ ? static_cast<int>(SendMessageA(handle_, PBM_GETPOS, 0, 0)) : 0; }

void TProgressBar::SetPosition(int position) {
  if (!handle_) return;
  SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  // Paints at once, so the bar moves even while a long job keeps the thread from its message loop.
  UpdateWindow(handle_);
}

// ---- TTimer ----

TTimer::TTimer() : id_(Application.AddTimer(this)) { Update(); }

TTimer::~TTimer() { Application.RemoveTimer(id_); }

void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

// Restarts the system timer from the current settings, so a change of interval begins a full new
// period. An interval of 0 stops it just as disabling does, and without an application window
// nothing is started.
void TTimer::Update() {
  HWND window = Application.Handle();
  if (!window) return;
  KillTimer(window, id_);
  if (enabled_ && interval_ > 0) SetTimer(window, id_, interval_, nullptr);
}

void TTimer::Tick() {
  // KillTimer leaves a WM_TIMER that is already queued, so a tick can still come after the timer
  // was disabled.
  if (enabled_ && OnTimer) OnTimer(this);
}

}  // namespace forms
