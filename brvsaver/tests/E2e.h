// Shared helpers of the screensaver's end-to-end tests (they run inside Wine next to the test builds).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tools/driver/Driver.h"

namespace e2e {

// Folder of the test program, where the test builds of the screensaver lie (ends in a backslash).
std::string TestDir();
// A test build by name, e.g. "t_stub" gives TestDir() + "t_stub.scr".
std::string Variant(const std::string& name);
// Starts a test build with the given arguments (appended after a blank).
brvdriver::Process StartVariant(const std::string& name, const std::string& args);
// The temporary directory the screensaver extracts into (ends in a backslash).
std::string TempDir();
// The movie file of a 38-character movie name.
std::string MovieFileFor(const std::string& movieName);
extern const char* const kStubMovieName;

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// A file of the source tree, read through Wine's Z: drive.
std::string SourceFile(const std::string& relativePath);
// Files in dir matching pattern (e.g. "brv*.tmp").
int CountFiles(const std::string& dir, const std::string& pattern);

// Polls condition every 20 ms until it holds (true) or timeoutMs pass (false).
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// Waits for a message box of the process, checks nothing, presses the button and returns what it said.
std::string AnswerBox(const brvdriver::Process& p, const std::string& button, std::string* caption = nullptr);

// Registry helpers for the checks.
bool KeyExists(HKEY root, const std::string& path);
bool ReadString(HKEY root, const std::string& path, const std::string& value, std::string& out);
void CreateKey(HKEY root, const std::string& path);
void DeleteTree(HKEY root, const std::string& path);
void DeleteValue(HKEY root, const std::string& path, const std::string& value);

// The cursor the screen shows now (a handle of this process's view) and whether it is shown at all.
HCURSOR CurrentCursor();
bool CursorShowing();

// Directory where screenshots are kept as build artefacts.
std::string ShotDir();

}  // namespace e2e

namespace e2e {

// A plain top-level window of the test process, run by a thread of its own (so that a child window of
// another process, or a SendMessage from one, never waits on the test's thread). Destroyed on Close()
// or with the object.
class HostWindow {
 public:
  HostWindow(int x, int y, int width, int height, const std::string& title);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Handle() const { return hwnd_; }
  // Brings the window to the front (activates it) from its own thread.
  void Activate();
  // Destroys the window from its own thread.
  void Close();

 private:
  static DWORD WINAPI ThreadMain(void* self);
  brv::KernelHandle thread_;
  brv::KernelHandle ready_;
  HWND hwnd_ = nullptr;
  int x_, y_, width_, height_;
  std::string title_;
};

// Image helpers: how many pixels of `image` in the rectangle have exactly `rgb` (0x00RRGGBB).
int CountColor(const brvdriver::Image& image, const RECT& area, uint32_t rgb);
bool AllColor(const brvdriver::Image& image, const RECT& area, uint32_t rgb);

}  // namespace e2e
