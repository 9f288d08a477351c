// The handle owners: each closes its handle exactly once, moves hand it over, and an invalid handle
// (the kind's own invalid value) is never closed.
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

#include "common/Handles.h"

namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }

TEST(Handles, OwnerClosesOnceAtScopeEndAndOnReset) {
  HANDLE first = NewEvent(), second = NewEvent();
  {
    brv::KernelHandle owner(first);
    EXPECT_TRUE(owner);
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(second));
}

TEST(Handles, MovesHandOverAndReleaseGivesUp) {
  HANDLE event = NewEvent();
  brv::KernelHandle a(event);
  brv::KernelHandle b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.Get(), event);
  brv::KernelHandle c;
  c = std::move(b);
  EXPECT_TRUE(IsOpen(event));
  const HANDLE given = c.Release();
  EXPECT_FALSE(c);
  EXPECT_TRUE(IsOpen(given));
  CloseHandle(given);
}

TEST(Handles, InvalidValuesAreNeverClosedAndCloseReportsTheSystemsAnswer) {
  brv::FileHandle none(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.Close());
  brv::FileHandle file(CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file);
  WIN32_FIND_DATAA found;
  const brv::FindHandle search(FindFirstFileA("C:\\windows\\*", &found));
  EXPECT_TRUE(search);
  const brv::FindHandle nothing(FindFirstFileA("C:\\no such folder\\*", &found));
  EXPECT_FALSE(nothing);
}

TEST(Handles, OutEmptiesTheOwnerFirst) {
  brv::RegKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
  // The second opening into the same owner closes the first key before its slot is written.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
  key.Out();
  EXPECT_FALSE(key);
}

TEST(Handles, DcScopesPutTheOldSelectionBack) {
  brv::MemoryDC dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_BRUSH);
  brv::GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
  {
    brv::SelectScope select(dc.Get(), brush.Get());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), before);
  const brv::WindowDC screen(nullptr);
  EXPECT_TRUE(screen);
}

}  // namespace
