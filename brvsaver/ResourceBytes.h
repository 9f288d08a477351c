// Read-only view of one RT_RCDATA resource of the running program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brvsaver {

class ResourceBytes {
 public:
  // Throws brv::EResNotFound ("Resource <name> not found") when the program holds no such resource.
  explicit ResourceBytes(const std::string& name);
  const uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  // Module resources stay mapped for the life of the process; there is nothing to release.
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace brvsaver
