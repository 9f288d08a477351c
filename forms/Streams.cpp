#include "forms/Streams.h"

#include <algorithm>
#include <cstring>

#include "common/Errors.h"
#include "common/Handles.h"
#include "common/SystemErrorText.h"

namespace forms {

size_t TStream::Read(void* buffer, size_t count) {
  const size_t n = std::min(count, Size() - position_);
  if (n) std::memcpy(buffer, Data() + position_, n);
  position_ += n;
  return n;
}

std::string TStream::ReadRest() {
  std::string rest(reinterpret_cast<const char*>(Data()) + position_, Size() - position_);
  position_ = Size();
  return rest;
}

void TStream::SaveToFile(const std::string& path) const { WriteWholeFile(path, Data(), Size()); }

TResourceStream::TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type) {
  HRSRC info = FindResourceA(instance, name.c_str(), type);
  HGLOBAL loaded = info ? LoadResource(instance, info) : nullptr;
  if (!loaded) throw brv::EResNotFound(brv::ResourceNotFoundText(name));
  data_ = static_cast<const uint8_t*>(LockResource(loaded));
  size_ = data_ ? SizeofResource(instance, info) : 0;
}


void WriteWholeFile(const std::string& path, const void* data, size_t size) {
  // Written beside the target and renamed over it only when whole: a failed write (a full disk, a
  // device gone) neither leaves a truncated program where the system would run it nor loses the old one.
  const std::string partial = path + ".partial";
  brv::FileHandle file(CreateFileA(partial.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    throw brv::EFCreateError(brv::CannotCreateFileText(path, brv::SystemErrorText(GetLastError())));
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool written = true;
  while (written && size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
    DWORD done = 0;
    written = WriteFile(file.Get(), bytes, chunk, &done, nullptr) && done == chunk;
    bytes += chunk;
    size -= chunk;
  }
  written = file.Close() && written;
  if (!written) {
    DeleteFileA(partial.c_str());
    throw brv::EWriteError(brv::kStreamWriteErrorText);
  }
  if (!MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileA(partial.c_str());
    throw brv::EFCreateError(brv::CannotCreateFileText(path, brv::SystemErrorText(error)));
  }
}

}  // namespace forms
