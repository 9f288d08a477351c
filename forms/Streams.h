// Read-only streams over bytes: raw-data resources of the program's own file (TResourceStream) and
// memory (TMemoryStream), saved whole to files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace forms {

class TStream {
 public:
  virtual ~TStream() = default;
  virtual size_t Size() const = 0;
  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position < Size() ? position : Size(); }
  // Reads up to `count` bytes from the position; returns how many were read (a shorter stream is no error).
  size_t Read(void* buffer, size_t count);
  // The bytes from the position to the end; the position moves to the end.
  std::string ReadRest();
  // Writes the whole stream, first byte to last, into `path`, created or emptied and overwritten.
  // Raises EFCreateError ("Cannot create file "%s". %s") when the file cannot be created and
  // EWriteError ("Stream write error") when a write falls short. The bytes go to a file beside `path`
  // renamed over it only when whole, so on any error `path` keeps what it held and nothing partial stays.
  void SaveToFile(const std::string& path) const;

 protected:
  virtual const uint8_t* Data() const = 0;
  size_t position_ = 0;
};

class TMemoryStream : public TStream {
 public:
  explicit TMemoryStream(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
  size_t Size() const override { return bytes_.size(); }

 protected:
  const uint8_t* Data() const override { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The bytes of a named resource (RT_RCDATA unless told otherwise) of `instance` (nullptr: the program's
// own file). Raises EResNotFound ("Resource %s not found") when there is none.
class TResourceStream : public TStream {
 public:
  TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type = MAKEINTRESOURCEA(10));
  size_t Size() const override { return size_; }

 protected:
  const uint8_t* Data() const override { return data_; }

 private:
  // Resource memory belongs to the loaded module and lives as long as it: nothing to release.
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Writes `size` bytes to `path` as SaveToFile does, with the same errors: EFCreateError naming `path`
// when the file cannot be created or put in place (held open, a read-only folder), EWriteError when a
// write fails. On any error `path` is as it was (an older file kept) and no partial file is left.
void WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace forms
