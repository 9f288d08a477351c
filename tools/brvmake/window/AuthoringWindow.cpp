#include "tools/brvmake/window/AuthoringWindow.h"

#include <windows.h>

#include "forms/Forms.h"
#include "tools/brvmake/Commands.h"
#include "tools/brvmake/window/MainForm.h"

namespace brvmake {

bool WantsAuthoringWindow(const std::vector<std::string>& args) {
  if (args.empty()) return true;
  if (args.size() != 1) return false;
  // A project or a movie, or any file that exists (Explorer's "Open with"); a mistyped command stays
  // the command line's usage error.
  const std::string& a = args[0];
  const bool named = a.size() > 4 && (_stricmp(a.c_str() + a.size() - 4, ".ini") == 0 ||
                                      _stricmp(a.c_str() + a.size() - 4, ".swf") == 0);
  const DWORD attributes = GetFileAttributesA(a.c_str());
  const bool isFile = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  for (const Command& c : Commands())
    if (a == c.name) return false;
  return named || isFile;
}

int RunAuthoringWindow(const std::string& projectFile) {
  // Started from Explorer, the console Windows opened for this console program is ours alone: close
  // it. Started from a command prompt, the console is shared and stays.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
  forms::Application.Initialize();
  forms::Application.SetTitle("brvmake");
  // A movie given (an "Open with" of a .swf) starts a new project with it, as a dropped one does.
  const bool movie = projectFile.size() > 4 && _stricmp(projectFile.c_str() + projectFile.size() - 4, ".swf") == 0;
  TfrmAuthoring* form = forms::Application.CreateForm<TfrmAuthoring>(movie ? "" : projectFile);
  if (movie) form->NewProjectFromMovie(projectFile);
  forms::Application.Run();
  return 0;
}

}  // namespace brvmake
