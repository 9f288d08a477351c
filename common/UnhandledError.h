// The run time's report of an error that no handler caught: a message box with the error icon, caption
// "Application Error", then the process ends with exit code 1. Start-up code, the launcher and the
// self-removal end through it.
#pragma once

#include <string>

namespace brv {

// Shows the report for the exception being handled (call it inside a catch block) and ends the process.
[[noreturn]] void ReportCurrentException();

// Shows the report for an error of the given class and message and ends the process.
[[noreturn]] void ReportUnhandledError(const std::string& className, const std::string& message);
// The same without the heap or the C++ library (the setup launcher's small build); the report names the
// caller's address, or `address`.
[[noreturn]] void ReportUnhandledError(const char* className, const char* message);
[[noreturn]] void ReportUnhandledErrorAt(const char* className, const char* message, const void* address);

// Runs body(); an exception that leaves it ends the process through the report. Returns body's result.
template <typename Body>
int RunReportingUnhandled(Body body) {
  try {
    return body();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace brv
