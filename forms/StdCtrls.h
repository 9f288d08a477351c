// Labels, push buttons, check boxes, radio buttons and the memo.
#pragma once

#include <string>

#include "forms/Controls.h"

namespace forms {

class TStream;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text on its parent's surface. It has a window of its own (so its text can be read like any
// control's), but draws the parent's surface and the labels below it first, so a transparent label
// shows the pictures and colour under it. Later labels lie above earlier ones, all labels below the
// parent's other child windows.
class TLabel : public TWinControl {
 public:
  explicit TLabel(TWinControl* parent);

  // On (default): the label takes the size of its text in its font (one line unless WordWrap, which
  // keeps the width and fits the height). Off: the size stays as set.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  // On (default): "&" underlines the next character and is not drawn; "&&" draws one "&".
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool show);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // Draws the label's colour (unless transparent) and text into `dc` with the parent's coordinates.
  void DrawContent(HDC dc);

 protected:
  void Paint(HDC dc, const RECT& client) override;
  void ApplyCaption() override;
  void ApplyFont() override;
  void ApplyColor() override { Invalidate(); }

 public:
  // An auto-sized label takes the size of its text in the scaled font.
  void ChangeScale(int m, int d) override;

 private:
  UINT TextFlags() const;
  void AdjustSize();
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  TAlignment alignment_ = taLeftJustify;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TWinControl* parent);

 protected:
  void Notify(WORD code) override;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TWinControl* parent);
  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  void Notify(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;
};

// Radio buttons of one parent exclude each other: checking one clears the others. Only the checked one
// is a tab stop.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TWinControl* parent);
  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  void Notify(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Word wrap and scroll bars are fixed at construction (the edit control cannot
// change them later).
class TMemo : public TWinControl {
 public:
  TMemo(TWinControl* parent, bool wordWrap = true, TScrollStyle scrollBars = ssNone);
  std::string Text() const;
  void SetText(const std::string& text) { SetCaption(text); }
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  // Replaces the whole text with the stream's bytes from its position to its end: the text ends at a
  // zero byte, and CR LF, CR and LF each break a line.
  void LoadFromStream(TStream& stream);

 protected:
  HBRUSH CtlColor(HDC dc) override;
};

}  // namespace forms
