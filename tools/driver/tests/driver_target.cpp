// A small program for the driver's own tests.
//   driver_target msgbox   a Yes/No message box; exit code = the answer
//   driver_target form     a window with controls; "Done" exits with 16 + 1 (box ticked) + 2 (radio Two)
//                          + 4 (edit text "abc") + 8 (left click on the client area at x < 100, y < 20)
#include <windows.h>

#include <cstring>

#include "common/Handles.h"

namespace {

constexpr int kDone = 10, kTick = 11, kOne = 12, kTwo = 13, kEdit = 14;
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
int clickFlag = 0;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const brv::PaintDC paint(window);
      const brv::GdiObject<HBRUSH> brush(CreateSolidBrush(kBackground));
      FillRect(paint.Get(), &paint.Rect(), brush.Get());
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (LOWORD(lParam) < 100 && HIWORD(lParam) < 20) clickFlag = 8;
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kDone) {
        char text[16] = {};
        GetDlgItemTextA(window, kEdit, text, sizeof text);
        int code = 16 + clickFlag;
        if (IsDlgButtonChecked(window, kTick) == BST_CHECKED) code += 1;
        if (IsDlgButtonChecked(window, kTwo) == BST_CHECKED) code += 2;
        if (std::strcmp(text, "abc") == 0) code += 4;
        PostQuitMessage(code);
      }
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int RunForm() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA cls{};
  cls.lpfnWndProc = FormProc;
  cls.hInstance = instance;
  cls.lpszClassName = "DriverTargetForm";
  cls.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  RegisterClassA(&cls);
  HWND form = CreateWindowExA(0, "DriverTargetForm", "Driver Target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                              400, 300, nullptr, nullptr, instance, nullptr);
  auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int id) {
    CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, 100, 24, form,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  child("BUTTON", "Done", BS_PUSHBUTTON, 10, 30, kDone);
  child("BUTTON", "Tick", BS_AUTOCHECKBOX, 10, 60, kTick);
  child("BUTTON", "One", BS_AUTORADIOBUTTON | WS_GROUP, 10, 90, kOne);
  child("BUTTON", "Two", BS_AUTORADIOBUTTON, 10, 120, kTwo);
  child("EDIT", "", WS_BORDER, 10, 150, kEdit);
  CheckRadioButton(form, kOne, kTwo, kOne);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (std::strcmp(commandLine, "msgbox") == 0)
    return MessageBoxA(nullptr, "Question text", "Target Caption", MB_YESNO | MB_ICONINFORMATION);
  if (std::strcmp(commandLine, "form") == 0) return RunForm();
  return 99;
}
