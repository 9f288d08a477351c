// One picture of a project in the authoring window: a caption, the thumbnail, "Choose..." (the
// standard open dialog) and "Remove". A file that is no BMP the programs can show is refused with the
// same message the build gives.
#pragma once

#include <functional>
#include <string>

#include "forms/Forms.h"
#include "forms/Thumbnail.h"

namespace brvmake {

class PictureField {
 public:
  // `caption` may hold an accelerator ("&Logo"); the field takes 260 x 100 pixels at left, top.
  PictureField(forms::TWinControl* parent, int left, int top, const std::string& caption);

  // Shows the picture of this file ("" for none); a file that cannot be shown leaves "(none)".
  void Show(const std::string& path);
  // The user chose a picture (its full path) or removed it ("").
  std::function<void(const std::string& path)> OnChange;
  forms::TButton& ChooseButton() { return choose_; }

 private:
  void Choose();
  forms::TLabel caption_;
  forms::TThumbnail thumbnail_;
  forms::TButton choose_;
  forms::TButton remove_;
  forms::TLabel file_;
  std::string path_;
};

}  // namespace brvmake
