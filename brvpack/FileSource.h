// The launcher's own file as a package source. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "PackageReader.h"

namespace brvpack {

class FileSource final : public PackageSource {
 public:
  // Opens path for reading; throws EFOpenError ("Cannot open file "%s". %s") when it cannot.
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::int64_t Size() override;
  void ReadAt(std::int64_t offset, void* buffer, std::size_t size) override;

 private:
  HANDLE file_;
};

}  // namespace brvpack
