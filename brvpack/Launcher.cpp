#include "Launcher.h"

#include "Errors.h"
#include "FileSource.h"
#include "ProgressWindow.h"
#include "SystemErrorText.h"
#include "kvfiles.h"

namespace brvpack {
namespace {

class TargetFile {
 public:
  explicit TargetFile(const std::string& path)
      : path_(path),
        file_(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (file_ == INVALID_HANDLE_VALUE)
      throw brv::EFCreateError(brv::CannotCreateFileText(path, brv::SystemErrorText(GetLastError())));
  }
  // A file that was not written whole is removed: a later run must not find a half installer.
  ~TargetFile() {
    CloseHandle(file_);
    if (!complete_) DeleteFileA(path_.c_str());
  }
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  void Write(const unsigned char* data, std::size_t size) {
    while (size > 0) {
      const DWORD want = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
      DWORD written = 0;
      if (!WriteFile(file_, data, want, &written, nullptr) || written == 0)
        throw brv::EWriteError(brv::kStreamWriteErrorText);
      data += written;
      size -= written;
    }
  }
  void Finish() {
    if (!FlushFileBuffers(file_) && GetLastError() != ERROR_INVALID_FUNCTION)
      throw brv::EWriteError(brv::kStreamWriteErrorText);
    complete_ = true;
  }

 private:
  std::string path_;
  HANDLE file_;
  bool complete_ = false;
};

std::string ReadSaverName(const std::string& packagePath) {
  FileSource own(packagePath);
  return brvpack::ReadSaverName(own);
}

}  // namespace

std::string OwnFilePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ExtractInstaller(const std::string& packagePath, const std::string& target, HWND window) {
  OutputBuffer output;
  {
    std::vector<unsigned char> payload;
    {
      FileSource own(packagePath);
      payload = ReadPayload(own);
    }
    BarPainter painter(window);
    InflateWithProgress(payload, output, &painter);
  }
  TargetFile file(target);
  output.ForEachPiece([&](const unsigned char* data, std::size_t size) { file.Write(data, size); });
  file.Finish();
}

int RunLauncher(HINSTANCE instance) {
  const std::string own = OwnFilePath();
  const std::string saverName = ReadSaverName(own);
  const std::string question = "Would you like to install " + saverName + "?";
  const std::string caption = saverName + " Setup";
  if (MessageBoxA(nullptr, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONINFORMATION) == IDNO) return 0;

  HWND window = CreateProgressWindow(instance);
  ExtractInstaller(own, kvfiles::TempDirPath() + kInstallerFileName, window);
  Sleep(55);
  const std::string command = "\"" + kvfiles::TempDirPath() + kInstallerFileName + "\"";
  WinExec(command.c_str(), SW_SHOWNORMAL);
  return 0;
}

}  // namespace brvpack
