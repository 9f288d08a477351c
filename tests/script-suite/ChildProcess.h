// Runs a program to completion with a time limit (POSIX; the suite runs natively).
#pragma once

#include <string>
#include <vector>

namespace scriptsuite {

struct ChildOutcome {
  bool started = false;   // false: the program could not be started (see `error`)
  bool timedOut = false;  // killed after the time limit
  int exitCode = -1;      // when it exited
  int signal = 0;         // when a signal ended it
  std::string error;
};

// Runs `argv` (argv[0] a path) in `workDir` with stdout discarded and stderr written to `stderrPath`;
// kills it once `timeoutSeconds` have passed. Never throws; a child is always reaped before return.
ChildOutcome RunChild(const std::vector<std::string>& argv, const std::string& workDir, const std::string& stderrPath,
                      int timeoutSeconds);

}  // namespace scriptsuite
