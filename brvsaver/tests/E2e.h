// Shared helpers of the screensaver's end-to-end tests (they run inside Wine next to the test builds).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tools/driver/Driver.h"

namespace e2e {

// Folder of the test program, where the test builds of the screensaver lie (ends in a backslash).
std::string TestDir();
// A test build by name, e.g. "t_stub" gives TestDir() + "t_stub.scr".
std::string Variant(const std::string& name);
// Starts a test build with the given arguments (appended after a blank).
brvdriver::Process StartVariant(const std::string& name, const std::string& args);
// The temporary directory the screensaver extracts into (ends in a backslash).
std::string TempDir();
// The movie file of a 38-character movie name.
std::string MovieFileFor(const std::string& movieName);
extern const char* const kStubMovieName;

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// A file of the source tree, read through Wine's Z: drive.
std::string SourceFile(const std::string& relativePath);
// Files in dir matching pattern (e.g. "brv*.tmp").
int CountFiles(const std::string& dir, const std::string& pattern);

// Polls condition every 20 ms until it holds (true) or timeoutMs pass (false).
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// Waits for a message box of the process, checks nothing, presses the button and returns what it said.
std::string AnswerBox(const brvdriver::Process& p, const std::string& button, std::string* caption = nullptr);

// Registry helpers for the checks.
bool KeyExists(HKEY root, const std::string& path);
bool ReadString(HKEY root, const std::string& path, const std::string& value, std::string& out);
void CreateKey(HKEY root, const std::string& path);
void DeleteTree(HKEY root, const std::string& path);
void DeleteValue(HKEY root, const std::string& path, const std::string& value);

// Directory where screenshots are kept as build artefacts.
std::string ShotDir();

}  // namespace e2e
