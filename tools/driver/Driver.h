// brvdriver: drives Windows programs from end-to-end tests that run inside Wine (or Windows).
//
// Every wait polls with a timeout in milliseconds and returns an empty result (nullptr, std::nullopt,
// false) when the time runs out; nothing sleeps blindly. Windows of other processes are read and driven
// with messages (WM_GETTEXT, BM_CLICK, WM_COMMAND) and input with SendInput.
//
//   brvdriver::Process saver = brvdriver::Process::Start("\"pkg.exe\"", dir);
//   auto box = brvdriver::WaitForMessageBox(saver.Id(), 10000);      // the #32770 dialog
//   EXPECT_EQ(box->text, "Would you like to install Demo?");
//   brvdriver::PressButton(box->hwnd, "&Yes");                        // or PressButtonId(box->hwnd, IDYES)
//   EXPECT_EQ(saver.WaitForExit(10000), 0u);
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Handles.h"

namespace brvdriver {

// A started process; owns its handle. The destructor ends a process that still runs, so a failing test
// leaves nothing behind.
class Process {
 public:
  // Starts commandLine (CreateProcessA) in workingDir (empty: the current one). Throws std::runtime_error
  // with the system's error when the start fails.
  static Process Start(const std::string& commandLine, const std::string& workingDir = "");
  Process(Process&& other) noexcept;
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;
  ~Process();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return handle_.Get(); }
  // The exit code once the process has ended within timeoutMs; std::nullopt while it still runs.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs);
  bool Running() const;
  void Kill();

 private:
  Process(HANDLE handle, DWORD id) : handle_(handle), id_(id) {}
  brv::KernelHandle handle_;
  DWORD id_;
};

// Which top-level windows to take. Empty strings and a zero process id match anything.
struct WindowQuery {
  DWORD processId = 0;
  std::string className;
  std::string title;
  bool visibleOnly = true;
};

std::vector<HWND> TopLevelWindows(const WindowQuery& query);
// The first matching top-level window that shows up within timeoutMs, or nullptr.
HWND WaitForWindow(const WindowQuery& query, DWORD timeoutMs);
// True once no matching top-level window exists any more (within timeoutMs).
bool WaitForNoWindow(const WindowQuery& query, DWORD timeoutMs);

std::string WindowText(HWND window);   // WM_GETTEXT, so it works across processes
std::string WindowClass(HWND window);
RECT WindowRect(HWND window);          // screen coordinates, outer frame
RECT ClientRectOnScreen(HWND window);  // the client area in screen coordinates
DWORD WindowProcessId(HWND window);

struct Control {
  HWND hwnd;
  std::string className;
  std::string text;
  int id;
  bool visible;
  bool enabled;
  RECT rect;  // screen coordinates
};

// All descendants of parent, in Z order of each level.
std::vector<Control> Children(HWND parent);
// The first descendant with the class (empty: any) whose text is text; std::nullopt if none.
std::optional<Control> FindControl(HWND parent, const std::string& className, const std::string& text);

// The size of one line of text as GetTextExtentPoint32A measures it on the screen's DC, in a font of
// this face, LOGFONT height (negative: the character height in pixels) and weight: what a control
// showing the text in that font needs. {0, 0} when the font cannot be made.
SIZE TextExtent(const std::string& text, const std::string& face, int height, bool bold = false);

// Buttons. Click sends BM_CLICK (like a mouse click on the button); the check state functions read
// and set radio buttons and check boxes, clicking only when the state must change.
bool Click(HWND button);
bool IsChecked(HWND button);
bool SetChecked(HWND button, bool checked);

// A message box (the #32770 dialog of MessageBoxA) of a process.
struct MessageBoxInfo {
  HWND hwnd;
  std::string caption;
  std::string text;                  // the text of its message static control
  std::vector<std::string> buttons;  // button captions, in order
};
std::optional<MessageBoxInfo> ReadMessageBox(HWND dialog);
// The first message box of processId (0: any process) with this caption (empty: any) within timeoutMs.
// A box that is being closed (no longer visible) does not count.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD processId, DWORD timeoutMs, const std::string& caption = "");
// Presses a dialog's button by caption (ampersands ignored, case ignored) or by control id, the way a click
// would (WM_COMMAND to the dialog). Returns false when the dialog has no such button.
bool PressButton(HWND dialog, const std::string& caption);
bool PressButtonId(HWND dialog, int id);

// Input through SendInput, to whatever window has the focus; FocusWindow brings a window forward first.
bool FocusWindow(HWND window);
void PressKey(WORD virtualKey);                 // down and up
void TypeText(const std::string& text);         // characters as Unicode key events
void MoveMouse(int screenX, int screenY);
void ClickMouse(int screenX, int screenY, bool right = false);

// Pixels of the screen as 0x00RRGGBB, read through the screen's device context.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row, top down, 0x00RRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// A screen rectangle; an empty Image when it cannot be read.
Image CaptureScreen(const RECT& screenRect);
// The client area of a window, as shown on the screen.
Image CaptureClient(HWND window);
// One pixel of a window's client area, as COLORREF (0x00BBGGRR); CLR_INVALID when it cannot be read.
COLORREF ClientPixel(HWND window, int x, int y);
// Writes image as .bmp or .png (by the path's extension). False on failure.
bool SaveImage(const Image& image, const std::string& path);

}  // namespace brvdriver
