// The launcher's own file as a package source (see PackageReader.h). Windows only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/Handles.h"

namespace brvpack {

class FileSource {
 public:
  // Opens path for reading; fails with "Cannot open file "%s". %s" when it cannot.
  explicit FileSource(const char* path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::int64_t Size();
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t size);

 private:
  brv::FileHandle file_;
};

}  // namespace brvpack
