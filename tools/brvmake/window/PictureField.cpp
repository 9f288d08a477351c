#include "tools/brvmake/window/PictureField.h"

#include "authoring/InputChecks.h"
#include "authoring/Project.h"
#include "forms/FileDialogs.h"

namespace brvmake {

PictureField::PictureField(forms::TWinControl* parent, int left, int top, const std::string& caption)
    : caption_(parent), thumbnail_(parent), choose_(parent), remove_(parent), file_(parent) {
  caption_.SetBounds(left, top, 120, 17);
  caption_.SetCaption(caption);
  thumbnail_.SetBounds(left, top + 18, 80, 80);
  choose_.SetBounds(left + 88, top + 18, 90, 25);
  choose_.SetCaption("Choose...");
  choose_.OnClick = [this](forms::TObject*) { Choose(); };
  remove_.SetBounds(left + 88, top + 48, 90, 25);
  remove_.SetCaption("Remove");
  remove_.OnClick = [this](forms::TObject*) {
    Show("");
    if (OnChange) OnChange("");
  };
  file_.SetBounds(left + 88, top + 78, 110, 17);
  file_.SetAutoSize(false);
  file_.SetShowAccelChar(false);
}

void PictureField::Show(const std::string& path) {
  path_ = path;
  std::optional<authoring::Bytes> bytes = path.empty() ? std::nullopt : authoring::ReadWholeFile(path);
  if (bytes) thumbnail_.SetPicture(*bytes);
  else thumbnail_.Clear();
  const size_t slash = path.find_last_of("/\\");
  file_.SetCaption(path.empty() ? "" : bytes ? path.substr(slash + 1) : path.substr(slash + 1) + " (missing)");
  remove_.SetEnabled(!path.empty());
}

void PictureField::Choose() {
  forms::TOpenDialog dialog;
  dialog.Filter = "Bitmap pictures (*.bmp)|*.bmp|All files (*.*)|*.*";
  dialog.Title = "Choose a picture";
  dialog.FileName = path_;
  if (!dialog.Execute(GetActiveWindow())) return;
  std::optional<authoring::Bytes> bytes = authoring::ReadWholeFile(dialog.FileName);
  const std::string problem = bytes ? authoring::BmpProblem(*bytes) : "cannot read the file";
  if (!problem.empty()) {
    MessageBoxA(GetActiveWindow(), (dialog.FileName + ": " + problem).c_str(), "brvmake", MB_OK | MB_ICONERROR);
    return;
  }
  Show(dialog.FileName);
  if (OnChange) OnChange(dialog.FileName);
}

}  // namespace brvmake
