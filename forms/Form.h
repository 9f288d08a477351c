// TForm: a top-level window (or a child of a foreign window) with border style, border icons, position,
// window state, key preview, modal show with modal result, Close and the OnCreate / OnActivate / OnClose
// events. OnMessage sees every message first, for handlers of single window messages.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "forms/Controls.h"

namespace forms {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
// Return true when the message is handled; `result` is then the message result.
using TMessageHook = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

class TForm : public TWinControl {
 public:
  // A hidden form owned by the application window, or a child window of `parentWindow` (a window of
  // another program, for example) when that is given. Derived forms build their controls in their
  // constructors; MakeForm then runs OnCreate.
  explicit TForm(HWND parentWindow = nullptr);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  void SetClientSize(int width, int height);

  // A scaled form (VCL's Scaled) is laid out in 96-DPI pixels up to the end of OnCreate; DoCreate then
  // scales it, fonts and pictures included, to the pixels per inch of its monitor, and WM_DPICHANGED
  // scales it again when it moves to a monitor of another DPI. At 96 DPI nothing changes. Off by default.
  bool Scaled() const { return scaled_; }
  void SetScaled(bool scaled) { scaled_ = scaled; }
  // The pixels per inch the layout is scaled for now.
  int PixelsPerInch() const { return pixelsPerInch_; }
  // Scales the layout from PixelsPerInch() to `pixelsPerInch` (whatever Scaled says). Never throws.
  void ScaleTo(int pixelsPerInch);
  void ChangeScale(int m, int d) override;
  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

  bool KeyPreview = false;
  // The control that gets the keyboard focus when the form is active (nullptr: the first tab stop). Any
  // child window qualifies, also one that is not a control of this layer.
  HWND ActiveControl() const { return activeControl_; }
  void SetActiveControl(HWND control);

  void Show();
  // Shows the form, disables the application's other windows and runs messages until ModalResult is
  // set (Close sets mrCancel), the window is destroyed or a quit message arrives (posted again for the
  // outer loop; OnClose then does not run). Returns the modal result.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) {
    modalResult_ = result;
    WakeModalLoop();
  }
  // Asks to close: a modal form gets mrCancel; otherwise OnClose decides, and closing the main form
  // ends the program. A request made while OnClose runs is absorbed.
  void Close();

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TCloseEvent OnClose;
  TMessageHook OnMessage;

  // Called by MakeForm after construction: fires OnCreate; an error is shown in the error box and the
  // form stays usable.
  void DoCreate();
  // Key preview from the message loop: true when the key was consumed (OnKeyDown set it to 0).
  bool PreviewKeyDown(MSG& msg);

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void ApplyVisible() override;
  void ApplyBounds(const RECT& rect) override;

 private:
  DWORD StyleFor() const;
  DWORD ExStyleFor() const;
  void ApplyStyles();
  void CenterIfAsked();
  void FocusActiveControl();
  bool DoClose();

  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  bool child_ = false;
  bool shownOnce_ = false;
  // A modal result set from a sent message (BM_CLICK, a handler called from another window's
  // procedure) must not wait for the next posted message to end the modal loop.
  void WakeModalLoop() const;
  bool modal_ = false;
  bool closing_ = false;
  TModalResult modalResult_ = mrNone;
  HWND activeControl_ = nullptr;
  bool scaled_ = false;
  int pixelsPerInch_ = 96;
  // Whether the size last set was the client area's (SetClientSize) or the outer one's (SetBounds):
  // scaling keeps the one that was meant, whatever the frame measures at another DPI.
  bool clientSizeSet_ = false;
};

// Constructs F and runs its OnCreate (VCL's Create of a form without an owner).
template <class F, class... Args>
std::unique_ptr<F> MakeForm(Args&&... args) {
  auto form = std::make_unique<F>(std::forward<Args>(args)...);
  form->DoCreate();
  return form;
}

}  // namespace forms
