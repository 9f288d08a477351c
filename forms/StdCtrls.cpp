#include "forms/StdCtrls.h"

#include <algorithm>
#include <vector>

#include "forms/Streams.h"
#include "forms/Text.h"

namespace forms {

// ---- TLabel ----

TLabel::TLabel(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 65, 17};
  CreateHandle(nullptr, WS_CLIPSIBLINGS, 0);
  if (!handle_) return;
  // Above the labels made before, below every other child window of the parent.
  HWND insertAfter = HWND_BOTTOM;
  for (HWND sibling = GetWindow(handle_, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != handle_ && dynamic_cast<TLabel*>(FromHandle(sibling))) {
      insertAfter = GetWindow(sibling, GW_HWNDPREV);
      if (!insertAfter) insertAfter = HWND_TOP;
      break;
    }
  }
  if (insertAfter != HWND_BOTTOM)
    SetWindowPos(handle_, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AdjustSize();
}

UINT TLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (wordWrap_) flags |= DT_WORDBREAK;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  return flags;
}

void TLabel::AdjustSize() {
  if (!autoSize_ || !handle_) return;
  WindowDC screen(nullptr);
  SelectScope font(screen.Get(), font_.Handle());
  const std::string text = caption_.empty() ? " " : caption_;
  RECT r{0, 0, wordWrap_ ? std::max(Width(), 1) : 0, 0};
  DrawTextA(screen.Get(), text.c_str(), -1, &r, TextFlags() | DT_CALCRECT);
  const int width = wordWrap_ ? Width() : r.right;
  if (width != Width() || r.bottom != Height()) SetBounds(Left(), Top(), width, r.bottom);
}

void TLabel::ChangeScale(int m, int d) {
  TWinControl::ChangeScale(m, d);
  AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustSize();
}
void TLabel::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  AdjustSize();
  Invalidate();
}
void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}
void TLabel::SetShowAccelChar(bool show) {
  showAccelChar_ = show;
  AdjustSize();
  Invalidate();
}
void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::ApplyCaption() {
  TWinControl::ApplyCaption();
  AdjustSize();
}

void TLabel::ApplyFont() {
  TWinControl::ApplyFont();
  AdjustSize();
}

void TLabel::DrawContent(HDC dc) {
  const RECT r = BoundsRect();
  if (!transparent_) FillRect(dc, &r, brush_.Get(Color()));
  SelectScope font(dc, font_.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(font_.Color()));
  RECT text = r;
  DrawTextA(dc, caption_.c_str(), -1, &text, TextFlags());
}

void TLabel::Paint(HDC dc, const RECT& client) {
  const RECT r = BoundsRect();
  POINT oldOrigin;
  SetViewportOrgEx(dc, -r.left, -r.top, &oldOrigin);
  if (parent_) {
    parent_->PaintSurface(dc, r);
    // The labels below this one that overlap it, bottom first.
    std::vector<TLabel*> below;
    for (HWND h = GetWindow(handle_, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
      auto* label = dynamic_cast<TLabel*>(FromHandle(h));
      RECT lr, overlap;
      if (!label || !label->Visible()) continue;
      lr = label->BoundsRect();
      if (IntersectRect(&overlap, &lr, &r)) below.push_back(label);
    }
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
      const int saved = SaveDC(dc);
      const RECT lr = (*it)->BoundsRect();
      IntersectClipRect(dc, lr.left, lr.top, lr.right, lr.bottom);
      (*it)->DrawContent(dc);
      RestoreDC(dc, saved);
    }
  } else {
    FillRect(dc, &client, brush_.Get(Color()));
  }
  DrawContent(dc);
  SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

// ---- TButton ----

TButton::TButton(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 75, 25};
  CreateHandle("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
}

void TButton::Notify(WORD code) {
  if (code == BN_CLICKED) Click();
}

// ---- TCheckBox ----

namespace {

HBRUSH ParentColoured(HDC dc, TControl& control, SolidBrush& brush) {
  SetTextColor(dc, ColorToRGB(control.Font().Color()));
  SetBkColor(dc, ColorToRGB(control.Color()));
  return brush.Get(control.Color());
}

}  // namespace

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 97, 17};
  CreateHandle("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0);
}

bool TCheckBox::Checked() const { return handle_ && SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  if (handle_) SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Notify(WORD code) {
  if (code == BN_CLICKED) Click();
}

HBRUSH TCheckBox::CtlColor(HDC dc) { return ParentColoured(dc, *this, brush_); }

// ---- TRadioButton ----

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 113, 17};
  CreateHandle("BUTTON", BS_RADIOBUTTON, 0);
}

bool TRadioButton::Checked() const {
  return handle_ && SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::SetChecked(bool checked) {
  if (!handle_) return;
  SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  SetTabStop(checked);
  if (!checked || !parent_) return;
  for (TControl* sibling : parent_->Controls()) {
    auto* radio = dynamic_cast<TRadioButton*>(sibling);
    if (radio && radio != this && radio->Checked()) radio->SetChecked(false);
  }
}

void TRadioButton::Notify(WORD code) {
  if (code != BN_CLICKED) return;
  SetChecked(true);
  Click();
}

HBRUSH TRadioButton::CtlColor(HDC dc) { return ParentColoured(dc, *this, brush_); }

// ---- TMemo ----

TMemo::TMemo(TWinControl* parent, bool wordWrap, TScrollStyle scrollBars) : TWinControl(parent) {
  rect_ = {0, 0, 185, 89};
  parentColor_ = false;
  color_ = clWindow;
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
  if (!wordWrap) style |= ES_AUTOHSCROLL;
  if (scrollBars == ssVertical || scrollBars == ssBoth) style |= WS_VSCROLL;
  if (scrollBars == ssHorizontal || scrollBars == ssBoth) style |= WS_HSCROLL;
  CreateHandle("EDIT", style, WS_EX_CLIENTEDGE);
  // The licence of a screensaver may be longer than the edit control's default limit of 32 K.
  if (handle_) SendMessageA(handle_, EM_SETLIMITTEXT, 0, 0);
}

std::string TMemo::Text() const {
  if (!handle_) return caption_;
  const int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(handle_, text.data(), length + 1)));
  return text;
}

bool TMemo::ReadOnly() const { return handle_ && (GetWindowLongA(handle_, GWL_STYLE) & ES_READONLY); }

void TMemo::SetReadOnly(bool readOnly) {
  if (handle_) SendMessageA(handle_, EM_SETREADONLY, readOnly, 0);
}

void TMemo::LoadFromStream(TStream& stream) { SetText(AdjustLineBreaks(stream.ReadRest())); }

HBRUSH TMemo::CtlColor(HDC dc) {
  SetTextColor(dc, ColorToRGB(font_.Color()));
  SetBkColor(dc, ColorToRGB(Color()));
  return brush_.Get(Color());
}

}  // namespace forms
