// Proves the test environment itself: Windows programs run under Wine on the virtual display,
// the Windows directory is writable, and windows can be created and painted.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/Handles.h"

TEST(HarnessSmoke, WindowsDirectoryIsWritable) {
  char dir[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(dir, sizeof dir), 0u);
  std::string path = std::string(dir) + "\\brv_smoke.tmp";
  brv::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  file.Close();
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(HarnessSmoke, WindowPaintsOnTheVirtualDisplay) {
  HWND window = CreateWindowExA(0, "STATIC", "smoke", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    const brv::WindowDC dc(window);
    const brv::GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(0, 0, 0xCC)));
    RECT rect{0, 0, 50, 50};
    FillRect(dc.Get(), &rect, brush.Get());
    GdiFlush();
    EXPECT_EQ(GetPixel(dc.Get(), 20, 20), RGB(0, 0, 0xCC));
  }
  DestroyWindow(window);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}
