#include "forms/Application.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/ExtCtrls.h"
#include "forms/StdCtrls.h"
#include "forms/Text.h"

namespace forms {

TApplication Application;
TScreen Screen;

namespace {

const char kAppClass[] = "TApplication";

// The outermost form of ours that holds `hwnd` (itself or an ancestor), or nullptr.
TForm* FormOf(HWND hwnd) {
  TForm* found = nullptr;
  for (HWND h = hwnd; h && h != GetDesktopWindow(); h = GetAncestor(h, GA_PARENT)) {
    if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(h))) found = form;
  }
  return found;
}

}  // namespace

void TApplication::Initialize() {
  if (handle_) return;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &TApplication::WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "MAINICON");
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.lpszClassName = kAppClass;
  RegisterClassExA(&wc);
  // Zero-sized and never activated: it only carries the taskbar button (named by the title), owns the
  // forms and receives the timers.
  handle_ = CreateWindowExA(0, kAppClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, instance, nullptr);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (handle_) SetWindowTextA(handle_, title_.c_str());
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) {
    if (handle_) ShowWindow(handle_, SW_SHOWNOACTIVATE);
    mainForm_->Show();
    MSG msg;
    while (!terminated_) {
      const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) break;
      DispatchOne(msg);
    }
  }
  terminated_ = true;
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      terminated_ = true;
      return;
    }
    DispatchOne(msg);
  }
}

void TApplication::DispatchOne(MSG& msg) {
  TForm* form = msg.hwnd ? FormOf(msg.hwnd) : nullptr;
  if (form && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form->KeyPreview &&
      msg.hwnd != form->Handle()) {
    try {
      if (form->PreviewKeyDown(msg)) return;
    } catch (const std::exception& e) {
      HandleException(e);
      return;
    }
  }
  // Enter presses the focused push button, as in the class library (the forms have no default button).
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    if (auto* button = dynamic_cast<TButton*>(TWinControl::FromHandle(msg.hwnd))) {
      try {
        button->Click();
      } catch (const std::exception& e) {
        HandleException(e);
      }
      return;
    }
  }
  // Tab, arrow keys and the accelerator characters of buttons, as in a dialog.
  if (form && form->Handle() && IsDialogMessageA(form->Handle(), &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void TApplication::ShowException(const std::exception& e) {
  HWND owner = GetActiveWindow();
  if (!owner) owner = handle_;
  ::MessageBoxA(owner, ErrorBoxText(e.what()).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  HWND owner = GetActiveWindow();
  if (!owner) owner = handle_;
  return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void TApplication::AppActivated(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (!active && OnDeactivate) OnDeactivate(nullptr);
}

UINT_PTR TApplication::AddTimer(TTimer* timer) {
  const UINT_PTR id = nextTimerId_++;
  timers_.emplace_back(id, timer);
  return id;
}

void TApplication::RemoveTimer(UINT_PTR id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const auto& t) { return t.first == id; }),
                timers_.end());
  if (handle_) KillTimer(handle_, id);
}

LRESULT CALLBACK TApplication::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    switch (msg) {
      case WM_TIMER:
      {
        TTimer* due = nullptr;
        for (const auto& entry : Application.timers_)
          if (entry.first == wParam) due = entry.second;
        if (due) due->Tick();
        return 0;
      }
      case WM_ACTIVATEAPP:
        Application.AppActivated(wParam != 0);
        break;
      case WM_CLOSE:
        if (Application.mainForm_) Application.mainForm_->Close();
        return 0;
    }
  } catch (const std::exception& e) {
    Application.HandleException(e);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace forms
