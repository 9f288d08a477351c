// The authoring window's entry: `brvmake.exe` without arguments, or with one project file, opens it.
#pragma once

#include <string>
#include <vector>

namespace brvmake {

// True when the arguments (after the program's name) ask for the window: none, or one file (a name
// ending in .ini or .swf, or any file that exists) that is not a command's name.
bool WantsAuthoringWindow(const std::vector<std::string>& args);

// Runs the window until it closes; `projectFile` is opened first when given (a .swf file starts a new
// project with that movie). Returns the exit code.
int RunAuthoringWindow(const std::string& projectFile);

}  // namespace brvmake
