#include "forms/Form.h"

#include <vector>

#include "forms/Application.h"
#include "forms/Dpi.h"

namespace forms {

TForm::TForm(HWND parentWindow) : TWinControl(nullptr), child_(parentWindow != nullptr) {
  visible_ = false;
  parentColor_ = false;
  color_ = clBtnFace;
  rect_ = {0, 0, 320, 240};
  CreateHandle(nullptr, StyleFor(), ExStyleFor(), child_ ? parentWindow : Application.Handle());
}

TForm::~TForm() {
  if (Application.MainForm() == this && handle_) ShowWindow(handle_, SW_HIDE);
}

DWORD TForm::StyleFor() const {
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  style |= child_ ? WS_CHILD : (borderStyle_ == bsNone ? WS_POPUP : WS_OVERLAPPED);
  switch (borderStyle_) {
    case bsNone:
      return style;
    case bsSingle:
      style |= WS_CAPTION;
      break;
    case bsSizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      style |= WS_CAPTION | WS_SYSMENU;
      return style;
  }
  if (borderIcons_ & biSystemMenu) {
    style |= WS_SYSMENU;
    if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
    if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

DWORD TForm::ExStyleFor() const {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (borderStyle_ == bsDialog) ex |= WS_EX_DLGMODALFRAME;
  return ex;
}

void TForm::ApplyStyles() {
  if (!handle_) return;
  const DWORD keep = GetWindowLongA(handle_, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
  SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(StyleFor() | keep));
  SetWindowLongA(handle_, GWL_EXSTYLE, static_cast<LONG>(ExStyleFor()));
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyStyles();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyStyles();
}

TWindowState TForm::WindowState() const {
  if (handle_ && IsIconic(handle_)) return wsMinimized;
  if (handle_ && IsZoomed(handle_)) return wsMaximized;
  if (handle_ && !Visible()) {
    const LONG style = GetWindowLongA(handle_, GWL_STYLE);
    if (style & WS_MAXIMIZE) return wsMaximized;
    if (style & WS_MINIMIZE) return wsMinimized;
  }
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  if (!handle_) return;
  if (Visible()) {
    ShowWindow(handle_, state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
    return;
  }
  // Hidden: keep the state in the style bits; Show applies it.
  LONG style = GetWindowLongA(handle_, GWL_STYLE) & ~(WS_MAXIMIZE | WS_MINIMIZE);
  if (state == wsMaximized) style |= WS_MAXIMIZE;
  if (state == wsMinimized) style |= WS_MINIMIZE;
  SetWindowLongA(handle_, GWL_STYLE, style);
}

void TForm::SetClientSize(int width, int height) {
  if (!handle_) return;
  clientSizeSet_ = true;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, GetWindowLongA(handle_, GWL_STYLE) & ~WS_VISIBLE, FALSE,
                     GetWindowLongA(handle_, GWL_EXSTYLE));
  SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ApplyBounds(const RECT& rect) {
  clientSizeSet_ = false;
  TWinControl::ApplyBounds(rect);
}

void TForm::ScaleTo(int pixelsPerInch) {
  if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_) return;
  ChangeScale(pixelsPerInch, pixelsPerInch_);
  pixelsPerInch_ = pixelsPerInch;
}

void TForm::ChangeScale(int m, int d) {
  if (!handle_) return;
  const DWORD style = GetWindowLongA(handle_, GWL_STYLE), exStyle = GetWindowLongA(handle_, GWL_EXSTYLE);
  // The client size the layout means: as set, or the outer size less the frame at the old DPI.
  SIZE client{ClientWidth(), ClientHeight()};
  if (!clientSizeSet_) {
    const RECT frame = OuterRectForClient(RECT{0, 0, 0, 0}, style, exStyle, d);
    client = {Width() - (frame.right - frame.left), Height() - (frame.bottom - frame.top)};
  }
  font_.SetHeight(MulDiv(font_.Height(), m, d));
  const std::vector<TControl*> children = Controls();
  for (TControl* child : children) child->ChangeScale(m, d);
  if (!child_) {
    // The frame the window has now: the frame of the DPI it is shown at (a move to another monitor's
    // DPI then takes the place Windows suggests, WM_DPICHANGED).
    const int frameWidth = Width() - ClientWidth(), frameHeight = Height() - ClientHeight();
    SetWindowPos(handle_, nullptr, 0, 0, MulDiv(client.cx, m, d) + frameWidth, MulDiv(client.cy, m, d) + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Realign();
}

void TForm::CenterIfAsked() {
  if (shownOnce_) return;
  shownOnce_ = true;
  if (position_ != poScreenCenter || child_) return;
  const int left = (Screen.Width() - Width()) / 2, top = (Screen.Height() - Height()) / 2;
  SetWindowPos(handle_, nullptr, left < 0 ? 0 : left, top < 0 ? 0 : top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  if (!handle_) return;
  CenterIfAsked();
  visible_ = true;
  if (child_) {
    ShowWindow(handle_, SW_SHOW);
    return;
  }
  const LONG style = GetWindowLongA(handle_, GWL_STYLE);
  const int show = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  // ShowWindow ignores a maximise request when the style bit is set already.
  if (show != SW_SHOWNORMAL) SetWindowLongA(handle_, GWL_STYLE, style & ~(WS_MAXIMIZE | WS_MINIMIZE));
  ShowWindow(handle_, show);
  SetForegroundWindow(handle_);
}

void TForm::ApplyVisible() {
  if (visible_)
    Show();
  else if (handle_)
    ShowWindow(handle_, SW_HIDE);
}

void TForm::SetActiveControl(HWND control) {
  activeControl_ = control;
  if (control && handle_ && GetActiveWindow() == GetAncestor(handle_, GA_ROOT)) ::SetFocus(control);
}

void TForm::FocusActiveControl() {
  HWND target = activeControl_;
  if (!target || !IsWindow(target) || !IsWindowVisible(target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (target && IsChild(handle_, target)) ::SetFocus(target);
}

namespace {

struct DisabledWindows {
  HWND keep;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  if (hwnd != state->keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    state->windows.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

TModalResult TForm::ShowModal() {
  if (!handle_) return mrCancel;
  DisabledWindows disabled{handle_, {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  modal_ = true;
  modalResult_ = mrNone;
  Show();
  // A child of a foreign window is never activated by Windows; it is active for us once shown.
  if (child_ && OnActivate) {
    try {
      OnActivate(this);
    } catch (const std::exception& e) {
      Application.HandleException(e);
    }
  }
  MSG msg;
  for (;;) {
    if (!handle_) {
      modalResult_ = mrCancel;
      break;
    }
    if (modalResult_ != mrNone) {
      bool done = true;
      try {
        done = DoClose();
      } catch (const std::exception& e) {
        Application.HandleException(e);
      }
      if (done) break;
      modalResult_ = mrNone;
    }
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      break;
    }
    Application.DispatchOne(msg);
  }
  modal_ = false;
  for (HWND hwnd : disabled.windows)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  if (handle_) {
    ShowWindow(handle_, SW_HIDE);
    visible_ = false;
  }
  return modalResult_;
}

bool TForm::DoClose() {
  if (closing_) return false;
  closing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{closing_};
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  return action != caNone;
}

void TForm::WakeModalLoop() const {
  if (modal_) PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    WakeModalLoop();
    return;
  }
  if (closing_) return;
  bool isMain = Application.MainForm() == this;
  TCloseAction action = caHide;
  {
    closing_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{closing_};
    if (OnClose) OnClose(this, action);
  }
  if (action == caNone) return;
  if (isMain) {
    Application.Terminate();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else if (handle_) {
    ShowWindow(handle_, SW_HIDE);
    visible_ = false;
  }
}

void TForm::DoCreate() {
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (const std::exception& e) {
      Application.HandleException(e);
    }
  }
  if (scaled_) ScaleTo(WindowPixelsPerInch(handle_));
}

bool TForm::PreviewKeyDown(MSG& msg) {
  if (!OnKeyDown) return false;
  WORD key = static_cast<WORD>(msg.wParam);
  OnKeyDown(this, key, KeyboardShiftState());
  return key == 0;
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OnMessage) {
    LRESULT result = 0;
    if (OnMessage(msg, wParam, lParam, result)) return result;
  }
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) activeControl_ = focus;
        return DefaultHandler(msg, wParam, lParam);
      }
      const LRESULT result = DefaultHandler(msg, wParam, lParam);
      if (!HIWORD(wParam)) {
        FocusActiveControl();
        if (OnActivate) OnActivate(this);
      }
      return result;
    }
    case WM_ACTIVATEAPP:
      Application.AppActivated(wParam != 0);
      return DefaultHandler(msg, wParam, lParam);
    case WM_DPICHANGED: {
      if (!scaled_) break;
      // Moved to a monitor of another DPI: the layout scales, the window takes the place Windows
      // suggests for it there.
      ScaleTo(LOWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

}  // namespace forms
