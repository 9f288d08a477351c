/*
 * Keeps items and choice in the system's list window alone: the methods are messages to it, and
 * without a window they answer as an empty list. The user's choice comes back through the parent's
 * WM_COMMAND to Notify, which fires OnChange.
 */
#include "forms/ComboBox.h"

namespace forms {

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent) {
  // The window's height is the height of the open list; the closed box takes the font's height.
  rect_ = {0, 0, 145, 200};
  CreateHandle("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  if (!handle_) return;
  // Emptying the list also drops the choice, so ItemIndex gives -1 afterwards.
  SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TComboBox::ItemCount() const { return handle_ ? static_cast<int>(SendMessageA(handle_, CB_GETCOUNT, 0, 0)) : 0; }

int TComboBox::ItemIndex() const { return handle_ ? static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0)) : -1; }

void TComboBox::SetItemIndex(int index) {
  if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string TComboBox::Text() const {
  const int index = ItemIndex();
  if (index < 0) return "";
  const LRESULT length = SendMessageA(handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return "";
  // The length leaves out the terminating zero that CB_GETLBTEXT writes: "Red" needs 4 bytes here
  // and is cut back to 3 below.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(handle_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void TComboBox::Notify(WORD code) {
  if (code == CBN_SELCHANGE && OnChange) OnChange(this);
}

}  // namespace forms
