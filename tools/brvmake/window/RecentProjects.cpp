#include "tools/brvmake/window/RecentProjects.h"

#include <algorithm>

#include "forms/Registry.h"

namespace brvmake {
namespace {

constexpr const char* kKey = "Software\\Brivanta\\brvmake\\Recent Projects";

bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x | 0x20 : x) == (y >= 'A' && y <= 'Z' ? y | 0x20 : y);
         });
}

std::vector<std::string> Store(const std::vector<std::string>& list) {
  forms::TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(kKey, true)) return ReadRecentProjects();
  try {
    for (int i = 0; i < kMaxRecentProjects; ++i) {
      const std::string name = std::to_string(i + 1);
      if (i < static_cast<int>(list.size())) registry.WriteString(name, list[static_cast<size_t>(i)]);
      else registry.DeleteValue(name);
    }
  } catch (const std::exception&) {
    return ReadRecentProjects();
  }
  return list;
}

}  // namespace

std::vector<std::string> ReadRecentProjects() {
  forms::TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  std::vector<std::string> list;
  if (!registry.OpenKeyReadOnly(kKey)) return list;
  for (int i = 1; i <= kMaxRecentProjects; ++i) {
    std::string path = registry.ReadString(std::to_string(i));
    if (!path.empty()) list.push_back(path);
  }
  return list;
}

std::vector<std::string> RememberRecentProject(const std::string& path) {
  std::vector<std::string> list = ReadRecentProjects();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& p) { return SamePath(p, path); }),
             list.end());
  list.insert(list.begin(), path);
  if (list.size() > static_cast<size_t>(kMaxRecentProjects)) list.resize(kMaxRecentProjects);
  return Store(list);
}

std::vector<std::string> ForgetRecentProject(const std::string& path) {
  std::vector<std::string> list = ReadRecentProjects();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& p) { return SamePath(p, path); }),
             list.end());
  return Store(list);
}

}  // namespace brvmake
