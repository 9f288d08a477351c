// TEdit: a standard edit control, one line or many, with OnChange for the user's edits.
#pragma once

#include <string>

#include "forms/Controls.h"

namespace forms {

class TEdit : public TWinControl {
 public:
  // One line (scrolls sideways), or many lines with a vertical scroll bar that take Enter and Tab
  // stays a focus key. The kind cannot change later.
  explicit TEdit(TWinControl* parent, bool multiLine = false);

  std::string Text() const;
  // Replaces the text without firing OnChange (the program's own changes are no edits).
  void SetText(const std::string& text);
  void SetMaxLength(int bytes);
  void SetReadOnly(bool readOnly);
  void SelectAll();

  // After each change the user makes.
  TNotifyEvent OnChange;

 protected:
  void Notify(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;

 private:
  bool settingText_ = false;
  bool readOnly_ = false;
};

}  // namespace forms
