#include "forms/Menus.h"

#include "common/Handles.h"
#include "forms/Form.h"

namespace forms {

TMainMenu::TMainMenu(TForm& form) : form_(form), bar_(nullptr) {
  // Ours until the window takes it; the window then destroys it with itself.
  brv::MenuHandle bar(CreateMenu());
  if (bar && SetMenu(form_.Handle(), bar.Get())) bar_ = bar.Release();
}

HMENU TMainMenu::AddPopup(const std::string& caption) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(bar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
  DrawMenuBar(form_.Handle());
  return popup;
}

HMENU TMainMenu::AddSubPopup(HMENU popup, const std::string& caption) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(popup, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
  return sub;
}

UINT TMainMenu::AddItem(HMENU popup, const std::string& caption, TNotifyEvent onClick) {
  const UINT id = nextId_++;
  AppendMenuA(popup, MF_STRING, id, caption.c_str());
  handlers_[id] = std::move(onClick);
  return id;
}

void TMainMenu::AddSeparator(HMENU popup) { AppendMenuA(popup, MF_SEPARATOR, 0, nullptr); }

void TMainMenu::Clear(HMENU popup) {
  while (GetMenuItemCount(popup) > 0) {
    const UINT id = GetMenuItemID(popup, 0);
    handlers_.erase(id);
    DeleteMenu(popup, 0, MF_BYPOSITION);  // destroys a sub-menu with its item
  }
}

void TMainMenu::SetEnabled(UINT id, bool enabled) {
  EnableMenuItem(bar_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TMainMenu::SetChecked(UINT id, bool checked) {
  CheckMenuItem(bar_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool TMainMenu::Dispatch(UINT id) {
  auto handler = handlers_.find(id);
  if (handler == handlers_.end()) return false;
  // A handler may rebuild the menu it was chosen from: call a copy.
  TNotifyEvent call = handler->second;
  if (call) call(nullptr);
  return true;
}

}  // namespace forms
