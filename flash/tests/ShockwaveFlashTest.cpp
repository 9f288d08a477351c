// The movie control in a real window under Wine: properties, timer-driven playback, pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flash/ShockwaveFlash.h"
#include "swf/testing/SwfWriter.h"
#include "common/Handles.h"

namespace {

using swf::testing::TagStream;

// Dispatches messages until `done` holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
  }
}

// Dispatches messages for a while: lets the frame timer run when a test checks that nothing moves.
void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  std::string path = std::string(dir) + name;
  const brv::FileHandle f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  WriteFile(f.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
  return path;
}

// A 100 x 100 stage on blue: a red bar over its left half; five frames at 30 fps, the bar
// stepping down 10 pixels a frame (frame 1 at y 0).
std::vector<uint8_t> BarMovie() {
  TagStream t;
  t.BackgroundColor({0, 0, 255});
  t.RectShape(1, 50, 100, {255, 0, 0});
  t.Place(1, 1);
  t.ShowFrame();
  for (int i = 1; i < 5; ++i) {
    t.Move(1, 0, i * 10);
    t.ShowFrame();
  }
  return swf::testing::Movie(t, 100, 100, 30);
}

class Window {
 public:
  Window(int w, int h) {
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "flash test", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~Window() { DestroyWindow(hwnd_); }
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

COLORREF PixelAt(HWND hwnd, int x, int y) {
  UpdateWindow(hwnd);
  const brv::WindowDC dc(hwnd);
  return GetPixel(dc.Get(), x, y);
}

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST(ShockwaveFlash, PropertiesOfALoadedMovie) {
  Window w(400, 200);
  TShockwaveFlash flash(w.Handle());
  EXPECT_EQ(flash.ReadyState(), 0);
  EXPECT_EQ(flash.TotalFrames(), 0);
  flash.SetMovie(WriteTemp("flash_props.swf", BarMovie()));
  EXPECT_EQ(flash.ReadyState(), 4);
  EXPECT_EQ(flash.TotalFrames(), 5);
  EXPECT_EQ(flash.CurrentFrame(), 1);
  flash.Stop();
  flash.GotoFrame(3);
  EXPECT_EQ(flash.CurrentFrame(), 3);
  PumpFor(150);
  EXPECT_EQ(flash.CurrentFrame(), 3);  // stopped: the timer does not move it
  flash.GotoFrame(1);
  EXPECT_EQ(flash.CurrentFrame(), 1);
  flash.Play();
  EXPECT_TRUE(PumpUntil([&] { return flash.CurrentFrame() >= 2; }, 5000));
}

TEST(ShockwaveFlash, LoopOnRestartsAndLoopOffStaysAtTheEnd) {
  Window w(100, 100);
  std::string path = WriteTemp("flash_loop.swf", BarMovie());
  {
    TShockwaveFlash flash(w.Handle());
    flash.SetMovie(path);
    int last = flash.CurrentFrame();
    bool wrapped = false;
    EXPECT_TRUE(PumpUntil([&] {
      int now = flash.CurrentFrame();
      wrapped = wrapped || now < last;
      last = now;
      return wrapped;
    }, 5000));
  }
  {
    TShockwaveFlash flash(w.Handle());
    flash.SetLoop(false);
    flash.SetMovie(path);
    EXPECT_TRUE(PumpUntil([&] { return flash.CurrentFrame() == 5; }, 5000));
    PumpFor(300);  // about nine frame times
    EXPECT_EQ(flash.CurrentFrame(), 5);
    // The watchdog's way to restart it.
    flash.GotoFrame(1);
    flash.Play();
    EXPECT_TRUE(PumpUntil([&] { return flash.CurrentFrame() >= 2; }, 5000));
  }
}

TEST(ShockwaveFlash, DrawsTheMovieScaledIntoItsWindow) {
  Window w(420, 220);
  TShockwaveFlash flash(w.Handle());
  flash.SetBounds(10, 10, 400, 200);
  flash.SetMovie(WriteTemp("flash_pixels.swf", BarMovie()));
  flash.Stop();
  HWND h = flash.Handle();
  // Show-all: the 100 x 100 stage becomes 200 x 200, centred (x 100..300); bar at x 100..200.
  struct Probe {
    int x, y;
    COLORREF color;
  };
  const Probe showAll[] = {{150, 100, kRed}, {250, 100, kBlue}, {50, 100, kBlue}, {350, 100, kBlue}, {101, 2, kRed}};
  for (const Probe& p : showAll) EXPECT_EQ(PixelAt(h, p.x, p.y), p.color) << p.x << "," << p.y;
  // No-scale: 100 x 100 centred (x 150..250); bar at x 150..200.
  flash.SetScaleMode(TShockwaveFlash::kNoScale);
  const Probe noScale[] = {{175, 100, kRed}, {125, 100, kBlue}, {225, 100, kBlue}};
  for (const Probe& p : noScale) EXPECT_EQ(PixelAt(h, p.x, p.y), p.color) << p.x << "," << p.y;
  // Frame 5 has the bar 40 pixels down: the stage starts at y 50, the bar at y 90.
  flash.GotoFrame(5);
  EXPECT_EQ(PixelAt(h, 175, 95), kRed);
  EXPECT_EQ(PixelAt(h, 175, 85), kBlue);
  // Our own background colour replaces the movie's; "-1" gives it back.
  flash.SetBGColor("#00FF00");
  EXPECT_EQ(PixelAt(h, 125, 100), RGB(0, 255, 0));
  flash.SetBGColor("-1");
  EXPECT_EQ(PixelAt(h, 125, 100), kBlue);
}

// White stage, 100 x 100: a text field over the top half saying "MMM" in black, 40 pixels high, in
// Arial without embedded glyphs.
std::vector<uint8_t> DeviceTextMovie() {
  TagStream t;
  t.BackgroundColor({255, 255, 255});
  swf::testing::BitWriter font;
  font.U16(1);
  font.U8(0);
  font.U8(0);
  font.U8(5);
  for (char c : std::string("Arial")) font.U8(uint8_t(c));
  font.U16(0);  // no glyphs: the system's font
  t.Tag(48, font.bytes);
  swf::testing::BitWriter field;
  field.U16(2);
  field.Rect(0, 2000, 0, 1000);
  field.U8(0x85);  // text, colour, font
  field.U8(0);
  field.U16(1);
  field.U16(800);
  for (unsigned v : {0u, 0u, 0u, 255u}) field.U8(v);
  field.Str("");
  field.Str("MMM");
  t.Tag(37, field.bytes);
  t.Place(1, 2);
  t.ShowFrame();
  return swf::testing::Movie(t, 100, 100, 12);
}

TEST(ShockwaveFlash, TextWithoutEmbeddedGlyphsComesOutInTheSystemsFont) {
  Window w(100, 100);
  TShockwaveFlash flash(w.Handle());
  flash.SetBounds(0, 0, 100, 100);
  flash.SetMovie(WriteTemp("flash_device_text.swf", DeviceTextMovie()));
  flash.Stop();
  int inField = 0, below = 0;
  for (int y = 0; y < 100; y += 2) {
    for (int x = 0; x < 100; x += 2) {
      const COLORREF c = PixelAt(flash.Handle(), x, y);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++(y < 50 ? inField : below);
    }
  }
  EXPECT_GT(inField, 50);  // three capitals' worth of black
  EXPECT_EQ(below, 0);
}

TEST(ShockwaveFlash, ABadFileShowsNothingAndGoesOn) {
  Window w(100, 100);
  TShockwaveFlash flash(w.Handle());
  flash.SetBounds(0, 0, 100, 100);
  struct Case {
    const char* name;
    std::string path;
  };
  std::vector<uint8_t> cut = BarMovie();
  cut.resize(12);
  const Case cases[] = {
      {"missing", "C:\\no\\such\\movie.swf"},
      {"not a movie", WriteTemp("flash_text.swf", {'h', 'e', 'l', 'l', 'o'})},
      {"cut header", WriteTemp("flash_cut.swf", cut)},
  };
  for (const Case& c : cases) {
    flash.SetMovie(c.path);
    EXPECT_EQ(flash.ReadyState(), 0) << c.name;
    EXPECT_EQ(flash.TotalFrames(), 0) << c.name;
    flash.GotoFrame(3);
    flash.Play();
    PumpFor(50);
    EXPECT_EQ(flash.CurrentFrame(), 0) << c.name;
    EXPECT_EQ(PixelAt(flash.Handle(), 50, 50), RGB(0, 0, 0)) << c.name;
  }
}

TEST(ShockwaveFlash, AWindowTooLargeToBufferIsDrawnBlackUntilItShrinks) {
  Window w(100, 100);
  TShockwaveFlash flash(w.Handle());
  flash.SetMovie(WriteTemp("flash_huge.swf", BarMovie()));
  flash.Stop();
  flash.SetBounds(0, 0, 20000, 20000);
  EXPECT_EQ(PixelAt(flash.Handle(), 10, 50), RGB(0, 0, 0));
  EXPECT_EQ(flash.ReadyState(), 4);
  flash.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(PixelAt(flash.Handle(), 10, 50), kRed);
}

TEST(ShockwaveFlash, ReleasingTheControlAfterItsParentIsGone) {
  auto* w = new Window(50, 50);
  TShockwaveFlash flash(w->Handle());
  flash.SetMovie(WriteTemp("flash_release.swf", BarMovie()));
  delete w;  // destroys the control's window with it
  EXPECT_EQ(flash.Handle(), nullptr);
  flash.Play();
  flash.SetBounds(0, 0, 10, 10);
  PumpFor(50);
}

}  // namespace
