#include "UnhandledError.h"

#include <windows.h>

#include <cstdint>
#include <new>

#include "ErrorReportText.h"
#include "Errors.h"

namespace brv {
namespace {

std::string ModuleFileName() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path);
  const std::size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

[[noreturn]] void Report(const std::string& className, const std::string& message, const void* address) {
  const std::string text =
      UnhandledErrorText(className, ModuleFileName(), reinterpret_cast<std::uintptr_t>(address), message);
  MessageBoxA(nullptr, text.c_str(), kUnhandledErrorCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}

}  // namespace

void ReportUnhandledError(const std::string& className, const std::string& message) {
  Report(className, message, __builtin_return_address(0));
}

// The address shown is where the error was caught: C++ exceptions do not keep the address of the throw.
void ReportCurrentException() {
  const void* address = __builtin_return_address(0);
  try {
    throw;
  } catch (const Exception& error) {
    Report(error.ClassName(), error.what(), address);
  } catch (const std::bad_alloc&) {
    Report("EOutOfMemory", "Out of memory", address);
  } catch (const std::exception& error) {
    Report("Exception", error.what(), address);
  } catch (...) {
    Report("Exception", "Unknown error", address);
  }
}

}  // namespace brv
