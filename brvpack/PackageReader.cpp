#include "PackageReader.h"

#include <cstring>

#include "Errors.h"

namespace brvpack {

void MemorySource::ReadAt(std::int64_t offset, void* buffer, std::size_t size) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) > size_ || size > size_ - static_cast<std::size_t>(offset))
    throw brv::EReadError(brv::kStreamReadErrorText);
  if (size) std::memcpy(buffer, data_ + offset, size);
}

std::string SaverNameFromField(const unsigned char* field, std::size_t size) {
  const void* nul = std::memchr(field, 0, size);
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - field) : size;
  return std::string(reinterpret_cast<const char*>(field), length);
}

std::string ReadSaverName(PackageSource& source) {
  unsigned char field[kNameReadSize];
  source.ReadAt(source.Size() - kTrailerSize, field, sizeof field);
  return SaverNameFromField(field, sizeof field);
}

std::int64_t PayloadLength(std::int64_t fileSize, std::uint32_t payloadOffset) {
  return fileSize - static_cast<std::int64_t>(payloadOffset) - kTrailerSize;
}

std::vector<unsigned char> ReadPayload(PackageSource& source) {
  const std::int64_t size = source.Size();
  unsigned char word[4];
  source.ReadAt(size - kPayloadOffsetAt, word, sizeof word);
  const std::uint32_t payloadOffset = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
                                      static_cast<std::uint32_t>(word[2]) << 16 |
                                      static_cast<std::uint32_t>(word[3]) << 24;
  const std::int64_t length = PayloadLength(size, payloadOffset);
  if (length <= 0 || static_cast<std::uint64_t>(length) > SIZE_MAX) throw brv::EReadError(brv::kStreamReadErrorText);
  std::vector<unsigned char> payload(static_cast<std::size_t>(length));
  source.ReadAt(payloadOffset, payload.data(), payload.size());
  return payload;
}

}  // namespace brvpack
