// `brvmake build`: one project file in, one setup file out. The screensaver stub is filled with the
// project's records, the installer stub with that screensaver, the uninstall helper and the texts, and
// the installer is packed into a copy of the launcher. Platform-free.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace authoring {
struct Project;
}

namespace brvmake {

// The four stub programs, by the names the build leaves them under.
struct StubFiles {
  std::string saver;        // brvsaver.scr
  std::string setup;        // brvsetup.exe
  std::string uninstaller;  // kvuninst.exe
  std::string launcher;     // brvpack.exe
};
StubFiles StubsIn(const std::string& dir);

// The stubs' folder when none is given: the program's own folder when it holds brvsaver.scr (brvmake.exe
// beside the programs it fills), else "../win32" beside it when that holds one (native brvmake in
// out/native takes the shipping i686 build), else the program's own folder (the error then names it).
std::string DefaultStubsDir(const std::string& programDir);

struct BuildRequest {
  std::string project;        // the project file
  std::string output;         // the setup file to write
  std::string stubsDir;       // folder of the four stubs
  std::string keepFilledDir;  // when not empty, the filled brvsaver.scr and brvsetup.exe are written here too
};

struct BuildResult {
  std::string name;  // the screensaver's name
  std::size_t saverBytes = 0, setupBytes = 0, packageBytes = 0;
};

// Reads everything, builds the setup file in memory and writes it whole to request.output (through a
// temporary file beside it). Prints a line to `progress` before each long step. Throws std::exception
// (authoring::ProjectError, PackError) with a text that names the file at fault; request.output is then
// neither created nor changed.
BuildResult BuildSetupFile(const BuildRequest& request, std::ostream& progress);

// The same from a project already read (request.project only names it in the first line). Prints
// kBuildSteps lines to `progress`, the first before reading the stubs.
BuildResult BuildSetupFile(const authoring::Project& project, const BuildRequest& request, std::ostream& progress);
constexpr int kBuildSteps = 6;

// The screensaver filled with the project and given its manifest, as a setup file would install it;
// `movieBaseName` is the braced GUID it extracts its movie under (NewGuidText). Throws as
// BuildSetupFile does for the screensaver stub of `stubsDir`.
std::vector<unsigned char> FilledScreensaver(const authoring::Project& project, const std::string& stubsDir,
                                             const std::string& movieBaseName);

}  // namespace brvmake
