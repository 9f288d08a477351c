// Reading a package: the launcher image, then the payload (one zlib stream), then the 264-byte
// PackageTrailer (256-byte name field, PayloadOffset, TailWord). Platform-free; the launcher reads its own
// file through a FileSource, tests and the fuzzer read bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brvpack {

constexpr std::int64_t kTrailerSize = 264;
constexpr std::size_t kNameFieldSize = 256;
constexpr std::size_t kNameReadSize = 255;    // the launcher reads only these bytes of the name field
constexpr std::int64_t kPayloadOffsetAt = 8;  // PayloadOffset starts this many bytes before the end

class PackageSource {
 public:
  virtual ~PackageSource() = default;
  virtual std::int64_t Size() = 0;
  // Reads exactly size bytes at offset; throws EReadError when the source does not hold them all.
  virtual void ReadAt(std::int64_t offset, void* buffer, std::size_t size) = 0;
};

class MemorySource final : public PackageSource {
 public:
  MemorySource(const void* data, std::size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(size_); }
  void ReadAt(std::int64_t offset, void* buffer, std::size_t size) override;

 private:
  const unsigned char* data_;
  std::size_t size_;
};

// The name in a name field: its text up to the first NUL, or all `size` bytes when none is NUL.
std::string SaverNameFromField(const unsigned char* field, std::size_t size);

// The SaverName of the package (the first 255 bytes of the name field). Throws EReadError when the source
// is shorter than a trailer.
std::string ReadSaverName(PackageSource& source);

// L = S - PayloadOffset - 264, signed 64-bit.
std::int64_t PayloadLength(std::int64_t fileSize, std::uint32_t payloadOffset);

// The payload bytes. Throws EReadError ("Stream read error") when L <= 0 or the source is too short.
std::vector<unsigned char> ReadPayload(PackageSource& source);

}  // namespace brvpack
