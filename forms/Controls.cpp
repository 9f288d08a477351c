/*
 * Keeps control objects and their windows in step, in both directions. A setter stores the new
 * state and then calls an Apply hook, which repaints a graphic control or passes the state to the
 * window of a windowed one. In return, window messages find their object through a window property
 * and end up in WndProc, which paints, tracks the mouse and forwards the reports of child windows.
 * Parents hold plain pointers to children that sign on in their constructor and off in their
 * destructor, so a parent must outlive its children.
 */
#include "forms/Controls.h"

#include <algorithm>
#include <exception>

#include "forms/Application.h"

namespace forms {
namespace {

const char kObjectProp[] = "forms.TWinControl";
const char kOwnClass[] = "TFormsWindow";

void RegisterOwnClass(WNDPROC proc) {
  // A failed registration leaves the flag false, so the next window of our own class tries again.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(wc.hInstance, "MAINICON");
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.lpszClassName = kOwnClass;
  registered = RegisterClassExA(&wc) != 0;
}

}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  // GetKeyState sets the high bit while a key is held, which makes its result negative.
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

// ---- TControl ----

TControl::TControl(TWinControl* parent) : parent_(parent) {
  // The parent's font is taken before OnChange is set: the copy then neither clears parentFont_
  // nor calls the virtual ApplyFont during construction.
  if (parent_) {
    font_.Assign(parent_->font_);
    parent_->AddChild(this);
  }
  font_.OnChange = [this] {
    if (!assigningParentFont_) parentFont_ = false;
    ApplyFont();
  };
}

TControl::~TControl() {
  font_.OnChange = nullptr;
  if (parent_) {
    parent_->RemoveChild(this);
    if (!IsWindowed() && visible_) parent_->Invalidate();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // A negative size counts as 0: left 10 with width -5 gives right 10. If the control is aligned,
  // Realign then overrules the position and keeps just the size its side leaves free, such as the
  // height for alTop.
  const RECT rect{left, top, left + std::max(width, 0), top + std::max(height, 0)};
  ApplyBounds(rect);
  if (align_ != alNone && parent_) parent_->Realign();
}

void TControl::ApplyBounds(const RECT& rect) {
  if (parent_ && visible_) {
    // The old place is invalidated as well as the new one, or the parent would keep showing the
    // control where it was.
    RECT old = rect_;
    InvalidateRect(parent_->Handle(), &old, FALSE);
  }
  rect_ = rect;
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  // With alNone the control matches no pass of Realign: it stays where it is while its siblings
  // share the space it gave up.
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  ApplyVisible();
}

void TControl::ApplyVisible() {
  // Invalidate would do nothing for a control that has just been hidden, yet its place must be
  // repainted, so the parent's window is addressed directly.
  if (parent_ && parent_->Handle()) InvalidateRect(parent_->Handle(), &rect_, FALSE);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ApplyEnabled();
}

void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  ApplyCaption();
}

TColor TControl::Color() const {
  // Climbs until a control has a colour of its own or there is no parent left.
  if (parentColor_ && parent_) return parent_->Color();
  return color_;
}

void TControl::SetColor(TColor color) {
  color_ = color;
  parentColor_ = false;
  ApplyColor();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    // Children that follow the colour hold no copy of it but ask through Color(), so telling them
    // to repaint is enough.
    for (TControl* child : win->Controls())
      if (child->parentColor_) child->ApplyColor();
  }
}

void TControl::Invalidate() {
  if (parent_ && parent_->Handle() && visible_) InvalidateRect(parent_->Handle(), &rect_, FALSE);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::ChangeScale(int m, int d) {
  const RECT r = BoundsRect();
  // Edges are scaled, not sizes. At 120/96 a control from 10 to 21 goes to 13 and 26, and a
  // neighbour that starts at 21 also lands on 26. Scaling the width 11 by itself would give 14 and
  // an overlap of one pixel.
  const int left = MulDiv(r.left, m, d), top = MulDiv(r.top, m, d);
  SetBounds(left, top, MulDiv(r.right, m, d) - left, MulDiv(r.bottom, m, d) - top);
  if (!parentFont_) font_.SetHeight(MulDiv(font_.Height(), m, d));
}

void TControl::ParentFontChanged(const TFont& parentFont) {
  if (!parentFont_) return;
  // While this flag is set, the font's change handler leaves parentFont_ alone, so the control
  // goes on following its parent.
  assigningParentFont_ = true;
  font_.Assign(parentFont);
  assigningParentFont_ = false;
}

// ---- TWinControl ----

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {}

// The derived parts are already gone here, so messages sent by DestroyWindow reach TWinControl's
// own WndProc. DestroyWindow works just on the thread that created the window.
TWinControl::~TWinControl() {
  if (handle_) {
    HWND hwnd = handle_;
    // A standard control has its own window procedure, so SharedWndProc never sees its
    // WM_NCDESTROY and the property is removed here.
    if (!ownClass_) RemovePropA(hwnd, kObjectProp);
    DestroyWindow(hwnd);  // our own classes forget the object at WM_NCDESTROY
    handle_ = nullptr;
  }
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
  // A window without the property gives nullptr; callers then fall back to the default handling.
  return hwnd ? static_cast<TWinControl*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

HWND TWinControl::ParentHandle() const { return parent_ ? parent_->Handle() : nullptr; }

// Uses rect_, caption_, visible_ and enabled_ as they stand, so constructors set their default
// rectangle before calling this. If creation fails, handle_ stays null, which the other methods
// test for.
void TWinControl::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parentWindow) {
  HWND parent = parentWindow ? parentWindow : ParentHandle();
  if (parent_) style |= WS_CHILD;
  if (visible_) style |= WS_VISIBLE;
  ownClass_ = className == nullptr;
  if (ownClass_) RegisterOwnClass(&SharedWndProc);
  // Child windows need an id of their own: the dialog manager treats ids 1 and 2 as OK and Cancel.
  static UINT_PTR nextId = 1000;
  // CreateWindowExA reads this argument as an id for a child window and as a menu for others,
  // hence nullptr for those.
  HMENU id = (style & WS_CHILD) ? reinterpret_cast<HMENU>(nextId++) : nullptr;
  handle_ = CreateWindowExA(exStyle, ownClass_ ? kOwnClass : className, caption_.c_str(), style, rect_.left,
                            rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, parent, id,
                            GetModuleHandleA(nullptr), this);
  if (!handle_) return;
  // Messages sent during CreateWindowExA found no object and went to DefWindowProcA; from here on the
  // object takes them.
  SetPropA(handle_, kObjectProp, this);
  // Child windows join their parent at the bottom of the stacking order, so the dialog manager's tab
  // order follows creation order; pages are raised explicitly with BringToFront.
  if (parent_) SetWindowPos(handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A new window starts with the system font, whatever font_ says.
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
  if (!enabled_) EnableWindow(handle_, FALSE);
}

LRESULT CALLBACK TWinControl::SharedWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* self = FromHandle(hwnd);
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    RemovePropA(hwnd, kObjectProp);
    // This is the window's last message. The handle is cleared before WndProc runs, so code called
    // from there already sees a control without a window.
    self->handle_ = nullptr;
    // A modal loop waiting in GetMessage must see that its window is gone.
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    LRESULT r = 0;
    try {
      r = self->WndProc(msg, wParam, lParam);
    } catch (const std::exception& e) {
      Application.HandleException(e);
    }
    // With handle_ cleared, DefaultHandler returned 0 without reaching the system, so the default
    // handling is done here with the hwnd passed in.
    return r ? r : DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  // Exceptions must not travel through the system code that called this procedure, so they end
  // here and the message counts as handled.
  try {
    return self->WndProc(msg, wParam, lParam);
  } catch (const std::exception& e) {
    Application.HandleException(e);
    return 0;
  }
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
  return handle_ ? DefWindowProcA(handle_, msg, wParam, lParam) : 0;
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A case that breaks goes on to the default handling below; one that returns has dealt with the
  // message completely.
  switch (msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased: WM_PAINT covers the client area itself, and erasing
      // first would flicker.
      return 1;
    case WM_PAINT: {
      PaintDC paint(handle_);
      const RECT client = ClientRect();
      if (!paint.Get() || client.right <= 0 || client.bottom <= 0) return 0;
      // The order of these three objects matters: they are destroyed in reverse, so the selection
      // ends before the bitmap and the DC go. GDI does not delete a bitmap that is still selected.
      MemoryDC mem(CreateCompatibleDC(paint.Get()));
      GdiObject<HBITMAP> bits(CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
      if (!mem || !bits) return 0;
      SelectScope select(mem.Get(), bits.Get());
      Paint(mem.Get(), client);
      // The off-screen picture is painted whole, but just the part that needs repainting is copied
      // to the window.
      const RECT& r = paint.Rect();
      BitBlt(paint.Get(), r.left, r.top, r.right - r.left, r.bottom - r.top, mem.Get(), r.left, r.top, SRCCOPY);
      return 0;
    }
    case WM_PRINTCLIENT: {
      // The caller supplies the DC, so this draws straight into it without an off-screen copy.
      Paint(reinterpret_cast<HDC>(wParam), ClientRect());
      return 0;
    }
    case WM_COMMAND:
      // lParam is the control's window; it is 0 for menus and accelerators, which take the default
      // way.
      if (lParam) {
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
          child->Notify(HIWORD(wParam));
          return 0;
        }
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Sliders and scroll bar controls report their moves like notifications.
      if (lParam) {
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
          child->Notify(LOWORD(wParam));
          return 0;
        }
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
        // The brush handle is the message's result. With no brush the default handling picks the
        // colours.
        if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_SIZE:
      Realign();
      break;
    case WM_SETCURSOR:
      // Child windows pass this message up to their parent first, so wParam is checked: a child
      // keeps its own cursor. TRUE ends the search for one.
      if (reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT && cursor_ != crDefault) {
        ::SetCursor(CursorHandle(cursor_));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      if (msg == WM_LBUTTONDOWN) {
        mouseDown_ = true;
        // With the capture, the release arrives even if the mouse has left the window by then.
        SetCapture(handle_);
      }
      const TMouseButton button = msg == WM_LBUTTONDOWN ? mbLeft : msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      if (OnMouseDown)
        OnMouseDown(this, button, KeyboardShiftState(), static_cast<short>(LOWORD(lParam)),
                    static_cast<short>(HIWORD(lParam)));
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // The casts keep the sign: 5 pixels left of the window arrives as 65531 and must become -5.
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      bool click = false;
      if (msg == WM_LBUTTONUP && mouseDown_) {
        // ReleaseCapture sends WM_CAPTURECHANGED at once, which clears mouseDown_ as well, so the
        // result is kept in a local. A press that is released outside the client area is no click.
        mouseDown_ = false;
        ReleaseCapture();
        const RECT client = ClientRect();
        const POINT pt{x, y};
        click = PtInRect(&client, pt) != 0;
      }
      const TMouseButton button = msg == WM_LBUTTONUP ? mbLeft : msg == WM_RBUTTONUP ? mbRight : mbMiddle;
      if (OnMouseUp) OnMouseUp(this, button, KeyboardShiftState(), x, y);
      // OnMouseUp comes before OnClick.
      if (click) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window may have taken the capture in mid-press; a later release then makes no
      // click.
      mouseDown_ = false;
      break;
    case WM_MOUSEMOVE:
      if (OnMouseMove)
        OnMouseMove(this, KeyboardShiftState(), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown) {
        WORD key = static_cast<WORD>(wParam);
        OnKeyDown(this, key, KeyboardShiftState());
        // The handler gets the key by reference and swallows it by setting it to 0.
        if (key == 0) return 0;
      }
      break;
  }
  return DefaultHandler(msg, wParam, lParam);
}

void TWinControl::Paint(HDC dc, const RECT& client) { PaintSurface(dc, client); }

void TWinControl::PaintBackground(HDC dc, const RECT& client) { FillRect(dc, &client, brush_.Get(Color())); }

void TWinControl::PaintSurface(HDC dc, const RECT& area) {
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  // The background gets the full client rectangle, not the area, so that bevels and captions keep
  // their place; the clip region limits what is drawn.
  PaintBackground(dc, ClientRect());
  for (TControl* child : children_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(child);
    if (!graphic || !graphic->visible_) continue;
    RECT overlap;
    if (!IntersectRect(&overlap, &graphic->rect_, &area)) continue;
    // Saving the DC for each child keeps its clip region, fonts and colours from reaching the next
    // one.
    const int inner = SaveDC(dc);
    IntersectClipRect(dc, graphic->rect_.left, graphic->rect_.top, graphic->rect_.right, graphic->rect_.bottom);
    graphic->Paint(dc);
    RestoreDC(dc, inner);
  }
  RestoreDC(dc, saved);
}

// Each pass cuts its controls off the free rectangle, in creation order within a side. In a client
// area of 200 by 100, an alTop of height 20 and an alLeft of width 50 leave (50, 20, 200, 100) for
// alClient. Hidden controls take no space, and several alClient controls get the same rectangle.
void TWinControl::Realign() {
  if (!handle_) return;
  RECT free = AlignRect();
  auto place = [](TControl* c, const RECT& r) {
    // SetBounds would call Realign again for an aligned control and never come to an end.
    c->ApplyBounds(r);
  };
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : children_) {
      if (c->align_ != pass || !c->Visible()) continue;
      const int w = c->Width(), h = c->Height();
      switch (pass) {
        case alTop:
          place(c, {free.left, free.top, free.right, free.top + h});
          free.top += h;
          break;
        case alBottom:
          place(c, {free.left, free.bottom - h, free.right, free.bottom});
          free.bottom -= h;
          break;
        case alLeft:
          place(c, {free.left, free.top, free.left + w, free.bottom});
          free.left += w;
          break;
        case alRight:
          place(c, {free.right - w, free.top, free.right, free.bottom});
          free.right -= w;
          break;
        default:
          place(c, free);
          break;
      }
    }
  }
}

RECT TWinControl::BoundsRect() const {
  // The window is asked because the user or the system may have moved it since rect_ was stored.
  if (!handle_) return rect_;
  RECT r;
  GetWindowRect(handle_, &r);
  // GetParent also returns the owner of a top-level window, so the style decides: just child
  // windows are converted from screen to parent coordinates.
  if (HWND parent = GetParent(handle_); parent && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Reads the window's own style bit, which stays set while a parent is hidden.
bool TWinControl::Visible() const { return handle_ ? (GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) != 0 : visible_; }

RECT TWinControl::ClientRect() const {
  RECT r{0, 0, 0, 0};
  if (handle_) GetClientRect(handle_, &r);
  return r;
}

void TWinControl::ApplyBounds(const RECT& rect) {
  rect_ = rect;
  if (handle_)
    SetWindowPos(handle_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ApplyVisible() {
  // SW_SHOWNA shows the window without activating it.
  if (handle_) ShowWindow(handle_, visible_ ? SW_SHOWNA : SW_HIDE);
  if (align_ != alNone && parent_) parent_->Realign();
}

void TWinControl::ApplyEnabled() {
  if (handle_) EnableWindow(handle_, enabled_);
}

void TWinControl::ApplyCaption() {
  if (handle_) SetWindowTextA(handle_, caption_.c_str());
  Invalidate();
}

void TWinControl::ApplyFont() {
  if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
  // Children that follow this font copy it, and their own ApplyFont carries it further down the
  // tree.
  for (TControl* child : children_) child->ParentFontChanged(font_);
  Invalidate();
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, FALSE);
}

void TWinControl::BringToFront() {
  if (handle_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SendToBack() {
  if (handle_) SetWindowPos(handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SetFocus() {
  if (handle_) ::SetFocus(handle_);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

bool TWinControl::TabStop() const { return handle_ && (GetWindowLongA(handle_, GWL_STYLE) & WS_TABSTOP); }

void TWinControl::SetTabStop(bool tabStop) {
  if (!handle_) return;
  LONG style = GetWindowLongA(handle_, GWL_STYLE);
  style = tabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
  SetWindowLongA(handle_, GWL_STYLE, style);
}

void TWinControl::ChangeScale(int m, int d) {
  // The own font first: the children that follow it take it at once.
  TControl::ChangeScale(m, d);
  // Works on a copy, so the loop stays valid even if scaling a child changes the list.
  const std::vector<TControl*> children = children_;
  for (TControl* child : children) child->ChangeScale(m, d);
  // Children were aligned while some siblings still had their old size; this lays them out with
  // the final ones.
  Realign();
}

// The order in this list is also the order of painting and of alignment within a side.
void TWinControl::AddChild(TControl* child) { children_.push_back(child); }

void TWinControl::RemoveChild(TControl* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace forms
