#include "flash/ShockwaveFlash.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

#include "common/Dib.h"
#include "common/Handles.h"
#include "flash/GdiFonts.h"
#include "flash/WaveOut.h"
#include "player/LocalFiles.h"
#include "player/Player.h"
#include "render/RasterRenderer.h"

namespace {

const char kClassName[] = "BrvShockwaveFlash";
const UINT_PTR kFrameTimer = 1;
// Larger files are not movies a screensaver plays; refusing them keeps memory bounded.
const DWORD kMaxMovieBytes = 256u << 20;
// After a stall (a blocked UI thread) the movie goes on from now rather than racing to catch up.
const int kMaxCatchUpFrames = 3;
// Sound mixed ahead of the device: enough to ride out a slow frame, little enough to stay in step.
const size_t kAudioAheadFrames = 4096;
// Frames one timer tick may advance by the audio clock (frames of a stream can be very short).
const int kMaxAudioFramesPerTick = 16;
// Larger client areas are drawn black: no screen is that large, and the frame buffer stays bounded.
const long long kMaxFramePixels = 16384LL * 16384LL;

// Reads the whole file; false when it cannot be opened or read, or is too large.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  const brv::FileHandle owned(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!owned) return false;
  const HANDLE file = owned.Get();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxMovieBytes) return false;
  out.resize(size_t(size.QuadPart));
  DWORD done = 0;
  size_t at = 0;
  while (at < out.size()) {
    if (!ReadFile(file, out.data() + at, DWORD(out.size() - at), &done, nullptr) || done == 0) return false;
    at += done;
  }
  return true;
}

bool ParseColor(const std::string& text, render::Rgba& color) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6) return false;
  unsigned v = 0;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  color = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  return true;
}

}  // namespace

TShockwaveFlash::TShockwaveFlash(HWND parent) {
  static ATOM atom = 0;
  if (atom == 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    atom = RegisterClassA(&wc);
    if (atom == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw std::runtime_error("cannot register the movie control's window class");
    }
  }
  hwnd_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 193, 193, parent,
                          nullptr, GetModuleHandleA(nullptr), this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the movie control's window");
}

TShockwaveFlash::~TShockwaveFlash() {
  StopSound();
  if (hwnd_ != nullptr) {
    if (timer_ != 0) KillTimer(hwnd_, kFrameTimer);
    HWND hwnd = hwnd_;
    DestroyWindow(hwnd);  // WM_NCDESTROY clears hwnd_ and the window's link to this object
  }
}

void TShockwaveFlash::SetBounds(int left, int top, int width, int height) {
  if (hwnd_ != nullptr) MoveWindow(hwnd_, left, top, std::max(0, width), std::max(0, height), TRUE);
}

void TShockwaveFlash::SetDrawThreads(int threads) {
  threads = std::clamp(threads, 1, 16);
  if (threads == drawThreads_ && drawer_) return;
  drawer_ = std::make_unique<render::FrameDrawer>(threads);
  drawThreads_ = threads;
  Changed();
}

void TShockwaveFlash::SetMovie(const std::string& path) {
  StopSound();
  player_.reset();
  try {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(path, bytes)) {
      // Text in fonts the movie does not embed comes out in the system's fonts.
      auto movie = player::LoadMovie(bytes.data(), bytes.size(), SystemDeviceFonts());
      if (movie) {
        // Each showing draws other random numbers, as the original player's did; the clock is the machine's.
        player::ScriptEnvironment environment;
        environment.randomSeed = (uint64_t(std::random_device{}()) << 32 ^
                                  uint64_t(std::chrono::system_clock::now().time_since_epoch().count())) | 1;
        // Files the movie's scripts load come from its own folder.
        const size_t slash = path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        environment.readFile = [folder](const std::string& file, std::string& bytes) {
          return player::ReadBesideMovie(folder, file, bytes);
        };
        player_ = std::make_unique<player::Player>(movie, 0, nullptr, environment);
        player_->SetLoop(loop_);
        frameInterval_ = 1000.0 / player_->FrameRate();
        StartSound();
      }
    }
  } catch (const std::bad_alloc&) {
    StopSound();
    player_.reset();  // too large to hold: shown as no movie
  }
  StartTimer();
  Changed();
}

void TShockwaveFlash::SetSound(bool on) {
  if (on == soundWanted_) return;
  soundWanted_ = on;
  if (!player_) return;
  try {
    if (on) {
      StartSound();
    } else {
      StopSound();
      player_->SetSoundEnabled(false);
    }
  } catch (const std::bad_alloc&) {
    DropMovie();
  }
  StartTimer();
}

void TShockwaveFlash::StartSound() {
  StopSound();
  if (soundWanted_) {
    try {
      audio_ = std::make_unique<TWaveOut>();
    } catch (const std::exception&) {
      audio_.reset();  // no thread for it: silent
    }
    if (audio_ && audio_->Failed()) audio_.reset();
  }
  player_->SetSoundEnabled(audio_ != nullptr);
  if (audio_) QueueFrameSound();  // the first frame's sound starts with it
}

void TShockwaveFlash::StopSound() { audio_.reset(); }

void TShockwaveFlash::QueueFrameSound() {
  const size_t frames = player_->FrameAudioLength();
  std::vector<int16_t> samples(2 * frames);
  player_->MixAudio(samples.data(), frames);
  audio_->Write(samples.data(), frames);
}

bool TShockwaveFlash::AdvanceByAudio() {
  if (audio_->Failed()) {
    // The device failed or went away: silent from now on, the timer paces the frames.
    StopSound();
    player_->SetSoundEnabled(false);
    nextFrameAt_ = double(GetTickCount64()) + frameInterval_;
    return false;
  }
  bool changed = false;
  for (int i = 0; i < kMaxAudioFramesPerTick && audio_->Queued() < kAudioAheadFrames; ++i) {
    player_->Advance();
    changed = changed || player_->DisplayChanged();
    QueueFrameSound();
  }
  if (changed) Changed();
  return true;
}

void TShockwaveFlash::SetBGColor(const std::string& color) {
  ownBackground_ = ParseColor(color, background_);
  Changed();
}

void TShockwaveFlash::SetLoop(bool loop) {
  loop_ = loop;
  if (player_) player_->SetLoop(loop);
}

void TShockwaveFlash::SetScaleMode(int mode) {
  if (mode < kShowAll || mode > kNoScale) return;
  scaleMode_ = mode;
  Changed();
}

int TShockwaveFlash::TotalFrames() { return player_ ? player_->TotalFrames() : 0; }
int TShockwaveFlash::ReadyState() { return player_ ? 4 : 0; }
int TShockwaveFlash::CurrentFrame() { return player_ ? player_->CurrentFrame() : 0; }

void TShockwaveFlash::GotoFrame(int frame) {
  if (!player_) return;
  try {
    player_->GotoFrame(frame);
    Changed();
  } catch (const std::bad_alloc&) {
    DropMovie();
  }
}

void TShockwaveFlash::Play() {
  if (player_) {
    if (!player_->IsPlaying()) nextFrameAt_ = double(GetTickCount64()) + frameInterval_;
    player_->Play();
  }
}

void TShockwaveFlash::Stop() {
  if (player_) player_->Stop();
}

void TShockwaveFlash::StartTimer() {
  if (hwnd_ == nullptr) return;
  if (timer_ != 0) {
    KillTimer(hwnd_, kFrameTimer);
    timer_ = 0;
  }
  if (!player_) return;
  nextFrameAt_ = double(GetTickCount64()) + frameInterval_;
  // Ticks come at least as often as frames are due; each tick runs the frames that are due.
  // With sound, often enough to keep the device fed.
  UINT period = UINT(std::clamp(frameInterval_ / 2, 10.0, audio_ ? 20.0 : 1000.0));
  timer_ = SetTimer(hwnd_, kFrameTimer, period, nullptr);
}

void TShockwaveFlash::Changed() {
  dirty_ = true;
  if (hwnd_ != nullptr) Redraw();
}

void TShockwaveFlash::Redraw() {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxFramePixels) {
    InvalidateRect(hwnd_, nullptr, FALSE);  // painted black
    return;
  }
  std::vector<render::PixelRect> changed;
  try {
    changed = Render(width, height);
  } catch (const std::bad_alloc&) {
    DropMovie();
    return;
  }
  for (const render::PixelRect& r : changed) {
    RECT area{r.x0, r.y0, r.x1, r.y1};
    InvalidateRect(hwnd_, &area, FALSE);
  }
}

void TShockwaveFlash::DropMovie() {
  StopSound();
  player_.reset();
  if (drawer_) drawer_->Invalidate();
  StartTimer();  // stops it: there is no movie
  Changed();
}

void TShockwaveFlash::OnTimer() {
  if (!player_) return;
  try {
    AdvanceDueFrames();
  } catch (const std::bad_alloc&) {
    DropMovie();
  }
}

void TShockwaveFlash::AdvanceDueFrames() {
  if (audio_ && AdvanceByAudio()) return;
  double now = double(GetTickCount64());
  int frames = 0;
  bool changed = false;
  while (now >= nextFrameAt_ && frames < kMaxCatchUpFrames) {
    player_->Advance();
    changed = changed || player_->DisplayChanged();
    nextFrameAt_ += frameInterval_;
    ++frames;
  }
  if (now >= nextFrameAt_) nextFrameAt_ = now + frameInterval_;
  // A frame that changes nothing is not drawn again: a still movie costs next to no time.
  if (changed) Changed();
}

render::Matrix TShockwaveFlash::StageToDevice(int width, int height) const {
  double sw = player_->StageWidth(), sh = player_->StageHeight();
  double sx = width / sw, sy = height / sh;
  switch (scaleMode_) {
    case kExactFit: break;
    case kNoScale: sx = sy = 1; break;
    case kNoBorder: sx = sy = std::max(sx, sy); break;
    default: sx = sy = std::min(sx, sy); break;
  }
  return render::Matrix::Translate((width - sw * sx) / 2, (height - sh * sy) / 2) * render::Matrix::Scale(sx, sy);
}

std::vector<render::PixelRect> TShockwaveFlash::Render(int width, int height) {
  if (!drawer_) drawer_ = std::make_unique<render::FrameDrawer>(drawThreads_);
  const render::Image& pixels = drawer_->Pixels();
  if (!dirty_ && pixels.width == width && pixels.height == height) return {};
  dirty_ = false;
  // Without a movie the control shows black, or the colour it was given.
  render::Rgba bg = ownBackground_ ? background_ : player_ ? player_->BackgroundColor() : render::Rgba{0, 0, 0, 255};
  render::DrawListRecorder frame;
  if (player_) player_->Render(frame, StageToDevice(width, height));
  return drawer_->Draw(frame.Take(), width, height, bg);
}

namespace {

// The rectangles of the window's update region (the client area when it cannot be read).
std::vector<RECT> UpdateRects(HWND hwnd) {
  std::vector<RECT> out;
  const brv::GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
  if (region && GetUpdateRgn(hwnd, region.Get(), FALSE) > NULLREGION) {
    const DWORD bytes = GetRegionData(region.Get(), 0, nullptr);
    std::vector<unsigned char> data(bytes);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (bytes >= sizeof(RGNDATAHEADER) && GetRegionData(region.Get(), bytes, header) == bytes) {
      const RECT* rects = reinterpret_cast<const RECT*>(header->Buffer);
      out.assign(rects, rects + header->rdh.nCount);
      return out;
    }
  }
  RECT all;
  GetClientRect(hwnd, &all);
  out.push_back(all);
  return out;
}

}  // namespace

void TShockwaveFlash::OnPaint() {
  // A frame not drawn yet is drawn first; what it changes joins the update region.
  Redraw();
  const std::vector<RECT> rects = UpdateRects(hwnd_);
  const brv::PaintDC paint(hwnd_);
  const HDC dc = paint.Get();
  if (dc == nullptr) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  const bool drawn = drawer_ && width > 0 && height > 0 && drawer_->Pixels().width == width &&
                     drawer_->Pixels().height == height;
  if (!drawn) {
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // a stock brush: not ours to free
  } else {
    // Only the rectangles that need it: a movie that changes little costs little to show.
    const render::Image& frame = drawer_->Pixels();
    for (RECT r : rects) {
      r.left = std::max(r.left, 0L), r.top = std::max(r.top, 0L);
      r.right = std::min(r.right, LONG(width)), r.bottom = std::min(r.bottom, LONG(height));
      if (r.left >= r.right || r.top >= r.bottom) continue;
      const int rows = r.bottom - r.top;
      const BITMAPINFO bi = brv::TopDownDib32(width, rows);  // starting at the rectangle's first row
      SetDIBitsToDevice(dc, r.left, r.top, DWORD(r.right - r.left), DWORD(rows), r.left, 0, 0, UINT(rows),
                        frame.pixels.data() + size_t(r.top) * size_t(width), &bi, DIB_RGB_COLORS);
    }
  }
}

LRESULT CALLBACK TShockwaveFlash::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<TShockwaveFlash*>(cs->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<TShockwaveFlash*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) self->StopSound();  // the sound ends with the window, faded, no tail
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->timer_ = 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  return self->HandleMessage(msg, wParam, lParam);
}

LRESULT TShockwaveFlash::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kFrameTimer) {
        OnTimer();
        return 0;
      }
      break;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted
    case WM_SIZE:
      Changed();
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd_);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}
