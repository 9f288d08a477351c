// TComboBox: a drop-down list to pick one of its items (no typing).
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"

namespace forms {

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TWinControl* parent);

  void SetItems(const std::vector<std::string>& items);
  int ItemCount() const;
  // -1 when nothing is chosen.
  int ItemIndex() const;
  // Chooses an item without firing OnChange; -1 chooses none.
  void SetItemIndex(int index);
  std::string Text() const;

  // After the user chose another item.
  TNotifyEvent OnChange;

 protected:
  void Notify(WORD code) override;
};

}  // namespace forms
