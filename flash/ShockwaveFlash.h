// The movie control the screensaver's windows hold: our own SWF player in a child window.
//
// It starts as the windows' design-time settings say: playing, looping, quality high, scale
// show-all. Frames advance on a window-message timer of the UI thread at the movie's frame rate;
// each frame is rendered anti-aliased into a 32-bit DIB at the window's device pixels, only where it
// differs from the frame before, and only those rectangles are shown with SetDIBitsToDevice.
// With sound on (SetSound; off by default) the movie's sound goes to the system's default
// device (flash/WaveOut.h) and frames advance by the audio clock instead: each frame's sound is
// mixed as the device needs it, so a stream sound and its frames stay together. Without a
// device, or when it fails, the movie plays on silently by the timer.
// Frame numbers are 1-based: CurrentFrame() is 1 on the first frame and GotoFrame(1) shows it.
// All calls come from the thread that created the control.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "render/DrawList.h"
#include "render/FrameDrawer.h"

namespace player {
class Player;
}
class TWaveOut;

class TShockwaveFlash {
 public:
  // Scale modes of the ScaleMode property.
  enum : int { kShowAll = 0, kNoBorder = 1, kExactFit = 2, kNoScale = 3 };

  // Creates the control's child window inside `parent` (visible, 193 x 193 pixels at 0, 0 until
  // SetBounds places it). Throws std::runtime_error when the window cannot be created.
  explicit TShockwaveFlash(HWND parent);
  // Stops the timer and destroys the window (if its parent has not destroyed it already).
  ~TShockwaveFlash();
  TShockwaveFlash(const TShockwaveFlash&) = delete;
  TShockwaveFlash& operator=(const TShockwaveFlash&) = delete;

  void SetBounds(int left, int top, int width, int height);
  // Threads that draw each frame (1, the default, to 16); the frames come out the same either way.
  // Throws std::system_error when the threads cannot be started (the control keeps drawing as it did).
  void SetDrawThreads(int threads);
  HWND Handle() const { return hwnd_; }

  // Loads the movie file and shows its first frame, playing (a stop action in that frame may
  // already have stopped it). A file that cannot be read, holds no movie or is too large to hold
  // shows nothing (black, or the BGColor given) and raises nothing; TotalFrames and ReadyState
  // are 0 then. The same holds when memory runs out later while playing.
  void SetMovie(const std::string& path);
  // "-1" (or anything that is not a colour) keeps the movie's own background; "#RRGGBB" or
  // "RRGGBB" replaces it.
  void SetBGColor(const std::string& color);
  void SetLoop(bool loop);
  // 0 show-all (letterboxed, centred), 1 no-border (cropped, centred), 2 exact-fit, 3 no-scale
  // (centred); other values keep the current mode.
  void SetScaleMode(int mode);
  // Whether this control plays the movie's sound (off by default: of several controls showing a
  // movie, one plays it). Takes effect at once and for movies loaded later.
  void SetSound(bool on);

  int TotalFrames();   // 0 without a movie
  int ReadyState();    // 4 once a movie is completely loaded, 0 without one
  int CurrentFrame();  // 1-based; 0 without a movie
  void GotoFrame(int frame);  // 1-based, clamped; that frame is shown
  void Play();
  void Stop();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnTimer();
  void AdvanceDueFrames();
  // Out of memory while playing or drawing: the movie goes, the control shows nothing and goes on.
  void DropMovie();
  void OnPaint();
  // Brings the frame buffer up to date and marks the rectangles that changed for painting.
  void Redraw();
  std::vector<render::PixelRect> Render(int width, int height);
  void StartTimer();
  // Opens the audio device for a new movie when sound is wanted; mutes the player otherwise.
  void StartSound();
  void StopSound();
  // Queues this frame's share of the movie's sound.
  void QueueFrameSound();
  // Advances by the audio clock; false when the device failed (the timer takes over).
  bool AdvanceByAudio();
  void Changed();
  render::Matrix StageToDevice(int width, int height) const;

  HWND hwnd_ = nullptr;
  std::unique_ptr<player::Player> player_;
  bool loop_ = true;
  int scaleMode_ = kShowAll;
  bool ownBackground_ = false;
  render::Rgba background_{0, 0, 0, 255};
  UINT_PTR timer_ = 0;
  double frameInterval_ = 1000.0 / 12;  // milliseconds
  double nextFrameAt_ = 0;              // GetTickCount time of the next frame
  std::unique_ptr<render::FrameDrawer> drawer_;
  int drawThreads_ = 1;
  bool soundWanted_ = false;
  std::unique_ptr<TWaveOut> audio_;  // null: silent
  bool dirty_ = true;
};
