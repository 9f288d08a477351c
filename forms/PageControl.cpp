#include "forms/PageControl.h"

#include <commctrl.h>

namespace forms {

TTabSheet::TTabSheet(TWinControl* pageControl) : TPanel(pageControl) {
  SetBevelOuter(bvNone);
  SetVisible(false);
}

TPageControl::TPageControl(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 289, 193};
  CreateHandle(nullptr, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  if (!handle_) return;
  tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                          rect_.right, rect_.bottom, handle_, reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr),
                          nullptr);
  SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
}

TTabSheet* TPageControl::AddPage(const std::string& caption) {
  pages_.push_back(std::make_unique<TTabSheet>(this));
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  std::string text = caption;
  item.pszText = text.data();
  SendMessageA(tabs_, TCM_INSERTITEMA, pages_.size() - 1, reinterpret_cast<LPARAM>(&item));
  // The tab row stays below the pages, so the page lies over the tab control's display area.
  SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PlacePages();
  if (active_ < 0) SetActivePageIndex(0);
  return pages_.back().get();
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  active_ = index;
  SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (int i = 0; i < PageCount(); ++i) Page(i)->SetVisible(i == index);
}

void TPageControl::SelectNextPage(bool forward) {
  if (PageCount() == 0) return;
  SetActivePageIndex((active_ + (forward ? 1 : PageCount() - 1)) % PageCount());
  if (OnChange) OnChange(this);
}

void TPageControl::PlacePages() {
  if (!tabs_) return;
  RECT client;
  GetClientRect(handle_, &client);
  MoveWindow(tabs_, 0, 0, client.right, client.bottom, TRUE);
  RECT display = client;
  SendMessageA(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  for (auto& page : pages_)
    page->SetBounds(display.left, display.top, display.right - display.left, display.bottom - display.top);
}

void TPageControl::ApplyBounds(const RECT& rect) {
  TWinControl::ApplyBounds(rect);
  PlacePages();
}

LRESULT TPageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == tabs_ && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
      SetActivePageIndex(static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0)));
      if (OnChange) OnChange(this);
      return 0;
    }
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

}  // namespace forms
