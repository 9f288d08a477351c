// swfview MOVIE: plays a movie in a window with the movie control.
// Keys: Space plays or stops, Left and Right step a frame, Home goes to frame 1, Esc closes.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Handles.h"
#include "flash/ShockwaveFlash.h"
#include "player/Player.h"

namespace {

const char kClassName[] = "BrvSwfView";
TShockwaveFlash* g_flash = nullptr;  // the one control, owned by WinMain
std::string g_name;                  // the movie's file name, for the title

// The stage size in pixels, for the window's first size; 550 x 400 when the file is no movie.
SIZE StageSize(const std::string& path) {
  SIZE size{550, 400};
  const brv::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return size;
  const HANDLE f = file.Get();
  LARGE_INTEGER n;
  std::vector<uint8_t> bytes;
  if (GetFileSizeEx(f, &n) && n.QuadPart < (256 << 20)) {
    bytes.resize(size_t(n.QuadPart));
    DWORD got = 0;
    if (!ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
    bytes.resize(got);
  }
  if (auto movie = player::LoadMovie(bytes.data(), bytes.size())) {
    player::Player p(movie);
    size.cx = p.StageWidth();
    size.cy = p.StageHeight();
  }
  return size;
}

void UpdateTitle(HWND hwnd) {
  std::string title = g_name + " - frame " + std::to_string(g_flash->CurrentFrame()) + " of " +
                      std::to_string(g_flash->TotalFrames()) + " - swfview";
  SetWindowTextA(hwnd, title.c_str());
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (g_flash) g_flash->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_KEYDOWN:
      if (!g_flash) break;
      switch (wParam) {
        case VK_SPACE: {
          // The play state is not a property of the control: a frame that does not move means stopped.
          static bool playing = true;
          playing = !playing;
          playing ? g_flash->Play() : g_flash->Stop();
          break;
        }
        case VK_RIGHT: g_flash->Stop(); g_flash->GotoFrame(g_flash->CurrentFrame() + 1); break;
        case VK_LEFT: g_flash->Stop(); g_flash->GotoFrame(g_flash->CurrentFrame() - 1); break;
        case VK_HOME: g_flash->GotoFrame(1); break;
        case VK_ESCAPE: DestroyWindow(hwnd); break;
        default: break;
      }
      return 0;
    case WM_TIMER:
      if (g_flash) UpdateTitle(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (__argc < 2) {
    MessageBoxA(nullptr, "Usage: swfview MOVIE.swf", "swfview", MB_OK | MB_ICONINFORMATION);
    return 2;
  }
  std::string path = __argv[1];
  g_name = path.substr(path.find_last_of("\\/") + 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  SIZE stage = StageSize(path);
  RECT rc{0, 0, std::min<LONG>(stage.cx, GetSystemMetrics(SM_CXSCREEN) - 40),
          std::min<LONG>(stage.cy, GetSystemMetrics(SM_CYSCREEN) - 80)};
  AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
  HWND hwnd = CreateWindowExA(0, kClassName, "swfview", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return 1;
  auto flash = std::make_unique<TShockwaveFlash>(hwnd);
  g_flash = flash.get();
  RECT client;
  GetClientRect(hwnd, &client);
  flash->SetBounds(0, 0, client.right, client.bottom);
  flash->SetSound(true);
  flash->SetMovie(path);
  ShowWindow(hwnd, show);
  SetTimer(hwnd, 1, 250, nullptr);  // the title follows the frame shown
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Keys reach the viewer whichever window has the focus.
    if (msg.message == WM_KEYDOWN) msg.hwnd = hwnd;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(hwnd, 1);
  g_flash = nullptr;
  return 0;
}
