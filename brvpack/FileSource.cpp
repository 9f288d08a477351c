#include "FileSource.h"

#include "Errors.h"
#include "SystemErrorText.h"

namespace brvpack {

FileSource::FileSource(const std::string& path)
    : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (file_ == INVALID_HANDLE_VALUE)
    throw brv::EFOpenError(brv::CannotOpenFileText(path, brv::SystemErrorText(GetLastError())));
}

FileSource::~FileSource() { CloseHandle(file_); }

std::int64_t FileSource::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file_, &size)) throw brv::EReadError(brv::kStreamReadErrorText);
  return size.QuadPart;
}

void FileSource::ReadAt(std::int64_t offset, void* buffer, std::size_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (offset < 0 || !SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) throw brv::EReadError(brv::kStreamReadErrorText);
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const DWORD want = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
    DWORD got = 0;
    if (!ReadFile(file_, out, want, &got, nullptr) || got == 0) throw brv::EReadError(brv::kStreamReadErrorText);
    out += got;
    size -= got;
  }
}

}  // namespace brvpack
