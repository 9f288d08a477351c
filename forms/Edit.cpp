/*
 * Wraps the system's edit control, whose window holds the text; caption_ follows it and stands in
 * when there is no window. Edits arrive as EN_CHANGE through the parent and fire OnChange unless
 * SetText caused them.
 */
#include "forms/Edit.h"

namespace forms {

TEdit::TEdit(TWinControl* parent, bool multiLine) : TWinControl(parent) {
  rect_ = {0, 0, 121, 21};
  // An edit has its own window colour and does not follow the parent's.
  parentColor_ = false;
  color_ = clWindow;
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
  if (multiLine) style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
  CreateHandle("EDIT", style, WS_EX_CLIENTEDGE);
  // Licence texts may be longer than the default limit of 32 K.
  if (handle_) SendMessageA(handle_, EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::Text() const {
  if (!handle_) return caption_;
  const int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // The reported length can be larger than the text, so the count of bytes really copied decides.
  text.resize(static_cast<size_t>(GetWindowTextA(handle_, text.data(), length + 1)));
  return text;
}

void TEdit::SetText(const std::string& text) {
  // Leaving an equal text alone keeps the caret and the selection.
  if (Text() == text) return;
  // The notification arrives while the text is being set, so a flag around the call is enough.
  settingText_ = true;
  SetCaption(text);
  settingText_ = false;
}

void TEdit::SetMaxLength(int bytes) {
  if (handle_) SendMessageA(handle_, EM_SETLIMITTEXT, static_cast<WPARAM>(bytes), 0);
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (handle_) SendMessageA(handle_, EM_SETREADONLY, readOnly, 0);
  Invalidate();
}

void TEdit::SelectAll() {
  if (handle_) SendMessageA(handle_, EM_SETSEL, 0, -1);
}

void TEdit::Notify(WORD code) {
  if (code == EN_CHANGE && !settingText_) {
    caption_ = Text();
    if (OnChange) OnChange(this);
  }
}

HBRUSH TEdit::CtlColor(HDC dc) {
  // A read-only edit shows the face colour, as Windows draws it by default.
  const TColor color = readOnly_ ? clBtnFace : Color();
  SetTextColor(dc, ColorToRGB(font_.Color()));
  SetBkColor(dc, ColorToRGB(color));
  return brush_.Get(color);
}

}  // namespace forms
