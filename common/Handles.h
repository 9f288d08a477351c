// Owners of Win32 handles, shared by every program and layer: each owner closes its handle exactly once,
// at the end of its scope or on Reset, and can be moved but not copied. Header only, no exceptions and
// no heap, so the lean programs built without exceptions or the C++ library use them too. An owner pulls
// in only the DLL functions of the kinds a program uses, so no program's import list grows.
//
//   brv::FileHandle file(CreateFileA(...));     if (!file) ...;  ReadFile(file.Get(), ...)
//   brv::RegKey key;                             RegOpenKeyExA(root, path, 0, KEY_READ, key.Out())
//   brv::PaintDC paint(hwnd);                    FillRect(paint.Get(), &paint.Rect(), brush)
//   brv::MemoryDC mem(CreateCompatibleDC(dc));   brv::SelectScope keep(mem.Get(), bitmap.Get())
//
// None of these calls throws. A handle that failed to open is held as the kind's invalid value
// (INVALID_HANDLE_VALUE for files and find handles, nullptr for the rest): the owner then tests false
// and closes nothing.
#pragma once

#include <windows.h>

#include <utility>

namespace brv {

// One owner for every kind that a traits class describes: its handle type, its invalid value and its
// close call (true when the close succeeded).
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Close(); }

  Handle Get() const { return handle_; }
  bool Valid() const { return handle_ != Traits::Invalid(); }
  explicit operator bool() const { return Valid(); }
  // Closes the held handle (if any) and takes `handle`.
  void Reset(Handle handle = Traits::Invalid()) {
    Close();
    handle_ = handle;
  }
  // Gives the handle up without closing it; the owner is empty afterwards.
  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes now; false when the system refused the close (a file whose last writes failed, for example).
  // The owner is empty afterwards either way.
  bool Close() {
    if (!Valid()) return true;
    return Traits::Close(std::exchange(handle_, Traits::Invalid()));
  }
  // For calls that return a handle through a pointer: empties the owner and gives its slot.
  Handle* Out() {
    Close();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

namespace handle_traits {

struct File {  // CreateFileA: INVALID_HANDLE_VALUE on failure
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle h) { return CloseHandle(h) != FALSE; }
};
struct Kernel {  // events, processes, threads, mappings: nullptr on failure
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return CloseHandle(h) != FALSE; }
};
struct Find {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle h) { return FindClose(h) != FALSE; }
};
struct Key {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};
template <class H>
struct Gdi {  // fonts, brushes, pens, bitmaps, regions
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return DeleteObject(h) != FALSE; }
};
struct MemoryDc {  // CreateCompatibleDC
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return DeleteDC(h) != FALSE; }
};
struct Local {  // memory the system gave with LocalAlloc (FormatMessageA's buffer)
  using Handle = HLOCAL;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return LocalFree(h) == nullptr; }
};
struct Menu {
  using Handle = HMENU;
  static Handle Invalid() { return nullptr; }
  static bool Close(Handle h) { return DestroyMenu(h) != FALSE; }
};

}  // namespace handle_traits

using FileHandle = UniqueHandle<handle_traits::File>;
using KernelHandle = UniqueHandle<handle_traits::Kernel>;
using FindHandle = UniqueHandle<handle_traits::Find>;
using RegKey = UniqueHandle<handle_traits::Key>;
template <class H>
using GdiObject = UniqueHandle<handle_traits::Gdi<H>>;
using MemoryDC = UniqueHandle<handle_traits::MemoryDc>;
using LocalMemory = UniqueHandle<handle_traits::Local>;
using MenuHandle = UniqueHandle<handle_traits::Menu>;

// A window's DC from GetDC (nullptr: the screen's), released with its window at scope end.
class WindowDC {
 public:
  explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// The paint scope of WM_PAINT: BeginPaint at construction, EndPaint at scope end. Get() may be nullptr
// when the system gave no DC; the update region is validated either way.
class PaintDC {
 public:
  explicit PaintDC(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
  ~PaintDC() { EndPaint(hwnd_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC Get() const { return dc_; }
  // The rectangle to paint, in client coordinates.
  const RECT& Rect() const { return paint_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// Selects an object into a DC for one scope and puts the previous one back (nullptr selects nothing).
// The object itself stays with its own owner, which must outlive the scope.
class SelectScope {
 public:
  SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectScope() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace brv
