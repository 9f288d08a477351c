// Test runs of a filled screensaver: the program is written to a fresh temporary folder as
// "<name>.scr" and started the way Windows starts screensavers ("/s" full screen, "/c" settings).
// The folder, and the movie the screensaver extracts into the temporary folder, are removed once the
// program has ended.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Handles.h"
#include "forms/ExtCtrls.h"

namespace brvmake {

class TestRun {
 public:
  // Writes and starts the program. Throws std::runtime_error with the system's reason when the file
  // cannot be written or the program cannot start (the folder is then removed again).
  // `movieFile`: the name the screensaver extracts its movie under ("{GUID}.SWF").
  TestRun(const std::string& name, const std::vector<unsigned char>& program, const std::string& argument,
          const std::string& movieFile);
  // Ends a program still running and removes the folder.
  ~TestRun();
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  bool Running() const;
  const std::string& ProgramPath() const { return program_; }

 private:
  void RemoveFiles();
  std::string folder_;
  std::string program_;
  std::string movie_;
  brv::KernelHandle process_;
};

// Keeps the test runs of a window and drops each once its program has ended.
class TestRuns {
 public:
  TestRuns();
  void Start(const std::string& name, const std::vector<unsigned char>& program, const std::string& argument,
             const std::string& movieFile);

 private:
  void Sweep();
  std::vector<std::unique_ptr<TestRun>> runs_;
  forms::TTimer sweeper_;
};

}  // namespace brvmake
