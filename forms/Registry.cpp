#include "forms/Registry.h"

#include <vector>

#include "common/Errors.h"

namespace forms {
namespace {

std::string Trimmed(const std::string& key) {
  size_t begin = 0, end = key.size();
  while (begin < end && key[begin] == '\\') ++begin;
  while (end > begin && key[end - 1] == '\\') --end;
  return key.substr(begin, end - begin);
}

}  // namespace

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  HKEY opened = nullptr;
  const std::string name = Trimmed(key);
  LONG status;
  if (canCreate) {
    status = RegCreateKeyExA(root_, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &opened,
                             nullptr);
  } else {
    status = RegOpenKeyExA(root_, name.c_str(), 0, access_, &opened);
  }
  if (status != ERROR_SUCCESS) return false;
  current_.Reset(opened);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  CloseKey();
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root_, Trimmed(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  current_.Reset(opened);
  return true;
}

void TRegistry::CloseKey() { current_.Close(); }

bool TRegistry::KeyExists(const std::string& key) const {
  brv::RegKey opened;
  const LONG status = RegOpenKeyExA(root_, Trimmed(key).c_str(), 0, KEY_READ, opened.Out());
  // A key we may not read still exists.
  return status == ERROR_SUCCESS || status == ERROR_ACCESS_DENIED;
}

bool TRegistry::DeleteKey(const std::string& key) {
  const std::string name = Trimmed(key);
  if (name.empty()) return false;  // never the root itself
  return RegDeleteTreeA(root_, name.c_str()) == ERROR_SUCCESS;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!current_ || RegSetValueExA(current_.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    throw brv::ERegistryException(brv::FailedToSetDataText(name));
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!current_) return {};
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(current_.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(current_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  return std::string(data.data());
}

bool TRegistry::ValueExists(const std::string& name) const {
  return current_ && RegQueryValueExA(current_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
  return current_ && RegDeleteValueA(current_.Get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace forms
