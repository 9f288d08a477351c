// A window of the full-screen mode on a monitor other than the primary: black, topmost, without a
// taskbar button, never taking the activation from the main window; with `monitors = all` it plays
// the movie too, in a control of its own. What the user does on it goes to the main window's exit
// rules through `onInput`.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "brvsaver/screens.h"
#include "flash/ShockwaveFlash.h"

namespace brvsaver {

enum class ScreenInput { Click, Move };

class SecondaryScreen {
 public:
  // Creates and shows the window over `plan.rect`, and its movie control when plan.movie is set
  // (playing `moviePath`, looping). Throws std::runtime_error when the window cannot be created.
  SecondaryScreen(const ScreenWindow& plan, const std::string& moviePath, std::function<void(ScreenInput)> onInput);
  ~SecondaryScreen();  // destroys the window and its control
  SecondaryScreen(const SecondaryScreen&) = delete;
  SecondaryScreen& operator=(const SecondaryScreen&) = delete;

  HWND Handle() const { return hwnd_; }
  TShockwaveFlash* Movie() const { return flash_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::unique_ptr<TShockwaveFlash> flash_;
  std::function<void(ScreenInput)> onInput_;
};

// The monitors Windows reports now (EnumDisplayMonitors), the primary marked.
std::vector<Monitor> CurrentMonitors();

}  // namespace brvsaver
