#include "tools/brvmake/window/TestRun.h"

#include <algorithm>
#include <stdexcept>

#include "common/Handles.h"
#include "forms/Streams.h"

namespace brvmake {
namespace {

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  const brv::LocalMemory owned(text);
  std::string message = text ? text : "error " + std::to_string(error);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

std::string TempFolder() {
  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) throw std::runtime_error("cannot find the temporary folder");
  return temp;
}

std::string NewTempFolder() {
  const std::string temp = TempFolder();
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string folder = std::string(temp) + "brvmake-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++counter);
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot create " + folder + ": " + SystemMessage(GetLastError()));
  }
  throw std::runtime_error("cannot create a temporary folder in " + std::string(temp));
}

}  // namespace

TestRun::TestRun(const std::string& name, const std::vector<unsigned char>& program, const std::string& argument,
                 const std::string& movieFile)
    : folder_(NewTempFolder()), program_(folder_ + "\\" + name + ".scr"), movie_(TempFolder() + movieFile) {
  try {
    forms::WriteWholeFile(program_, program.data(), program.size());
    std::string commandLine = "\"" + program_ + "\" " + argument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(),
                        &startup, &info))
      throw std::runtime_error("cannot start " + program_ + ": " + SystemMessage(GetLastError()));
    brv::KernelHandle thread(info.hThread);  // not needed: closed at once
    process_.Reset(info.hProcess);
  } catch (...) {
    RemoveFiles();
    throw;
  }
}

TestRun::~TestRun() {
  if (Running()) {
    TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), 5000);
  }
  RemoveFiles();
}

bool TestRun::Running() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

void TestRun::RemoveFiles() {
  DeleteFileA(program_.c_str());
  RemoveDirectoryA(folder_.c_str());
  DeleteFileA(movie_.c_str());
}

TestRuns::TestRuns() {
  sweeper_.SetInterval(250);
  sweeper_.OnTimer = [this](forms::TObject*) { Sweep(); };
}

void TestRuns::Start(const std::string& name, const std::vector<unsigned char>& program, const std::string& argument,
                     const std::string& movieFile) {
  runs_.push_back(std::make_unique<TestRun>(name, program, argument, movieFile));
}

void TestRuns::Sweep() {
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const std::unique_ptr<TestRun>& run) { return !run->Running(); }),
              runs_.end());
}

}  // namespace brvmake
