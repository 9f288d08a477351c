// The authoring window: one project at a time. The movie plays on the left; the pages on the right
// hold the screensaver's name and options, its settings dialog, and the installer's texts and
// pictures. File, Test and Build menus; projects and movies can be dropped on it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/ProjectDocument.h"
#include "forms/ComboBox.h"
#include "forms/Edit.h"
#include "forms/Forms.h"
#include "forms/Menus.h"
#include "forms/PageControl.h"
#include "tools/brvmake/window/MoviePreview.h"
#include "tools/brvmake/window/PictureField.h"
#include "tools/brvmake/window/TestRun.h"

namespace brvmake {

class TfrmAuthoring : public forms::TForm {
 public:
  // `projectFile`: a project to open at once ("" for a new one).
  explicit TfrmAuthoring(const std::string& projectFile);
  // Children go before the pages and panels that hold them.
  ~TfrmAuthoring() override;

  // What the menus do; each asks before unsaved changes are lost where it would lose them. Errors
  // are shown in an error box with their text (the text `brvmake build` prints) and leave the project
  // as it was; none escapes. The bool results: false when cancelled or failed.
  void NewProject();
  void OpenProject();
  bool OpenProjectFile(const std::string& path);
  bool Save();
  bool SaveAs();
  void NewProjectFromMovie(const std::string& moviePath);
  void TestScreensaver(const std::string& argument);
  void BuildSetup();

 private:
  // A text field bound to a key of the project.
  struct Binding {
    forms::TEdit* edit;
    std::string section, key;
  };

  void BuildMenus();
  void BuildMoviePage(forms::TWinControl* page);
  void BuildDialogPage(forms::TWinControl* page);
  void BuildSetupPage(forms::TWinControl* page);
  forms::TEdit& AddField(forms::TWinControl* parent, int left, int top, int labelWidth, int editWidth,
                         const std::string& caption, const std::string& section, const std::string& key);
  forms::TLabel& AddLabel(forms::TWinControl* parent, int left, int top, int width, const std::string& caption);
  void AddMnemonic(char letter, int page, forms::TWinControl* control);

  // Document <-> controls.
  void ShowDocument();
  void ShowLabelFields();
  std::string LabelSection() const;
  void ChooseMovie();
  void ChooseTextFile(const std::string& key);
  void ChangeMovie(const std::string& path);
  void Edited();
  void UpdateTitle();
  void ShowRecent();
  bool ConfirmDiscard();
  void ShowError(const std::string& text);
  std::string StubsDir() const;

  bool HandleKey(WORD key, forms::TShiftState shift);
  void DropFiles(HDROP drop);

  authoring::ProjectDocument doc_;
  bool showing_ = false;  // the controls are being filled: their changes are no edits

  std::unique_ptr<forms::TMainMenu> menu_;
  HMENU recentMenu_ = nullptr;  // owned by the menu bar
  std::unique_ptr<MoviePreview> preview_;
  std::vector<std::unique_ptr<forms::TControl>> owned_;
  std::vector<Binding> bindings_;
  std::map<char, std::pair<int, forms::TWinControl*>> mnemonics_;

  forms::TPageControl* pages_ = nullptr;
  forms::TEdit* movieEdit_ = nullptr;
  forms::TButton* movieButton_ = nullptr;
  forms::TCheckBox* interactive_ = nullptr;
  forms::TCheckBox* sound_ = nullptr;
  forms::TComboBox* monitors_ = nullptr;
  forms::TComboBox* labelChoice_ = nullptr;
  std::vector<Binding> labelBindings_;
  forms::TComboBox* labelVisible_ = nullptr;
  forms::TComboBox* labelLink_ = nullptr;
  std::unique_ptr<PictureField> logo_, background_, welcome_, complete_;
  forms::TEdit* licence_ = nullptr;
  forms::TEdit* readme_ = nullptr;
  forms::TLabel* status_ = nullptr;
  forms::TProgressBar* progress_ = nullptr;

  TestRuns testRuns_;
};

}  // namespace brvmake
