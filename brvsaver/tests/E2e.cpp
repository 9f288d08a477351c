#include "E2e.h"

#include <fstream>
#include <sstream>

namespace e2e {

const char* const kStubMovieName = "{00000000-1111-2222-3333-444455556666}";

std::string TestDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string Variant(const std::string& name) { return TestDir() + name + ".scr"; }

brvdriver::Process StartVariant(const std::string& name, const std::string& args) {
  std::string command = "\"" + Variant(name) + "\"";
  if (!args.empty()) command += " " + args;
  return brvdriver::Process::Start(command, TestDir());
}

std::string TempDir() {
  char buffer[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, buffer);
  std::string dir(buffer);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  // The long form, as the screensaver builds it.
  char longer[MAX_PATH + 1] = {};
  if (GetLongPathNameA(dir.c_str(), longer, MAX_PATH)) dir = longer;
  return dir;
}

std::string MovieFileFor(const std::string& movieName) { return TempDir() + movieName + ".SWF"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SourceFile(const std::string& relativePath) {
  return ReadFile(std::string("Z:") + BRVSAVER_SOURCE_DIR + "/" + relativePath);
}

int CountFiles(const std::string& dir, const std::string& pattern) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((dir + pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do ++n;
  while (FindNextFileA(h, &data));
  FindClose(h);
  return n;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
}

std::string AnswerBox(const brvdriver::Process& p, const std::string& button, std::string* caption) {
  auto box = brvdriver::WaitForMessageBox(p.Id(), 15000);
  if (!box) return "<no message box>";
  if (caption) *caption = box->caption;
  if (!brvdriver::PressButton(box->hwnd, button)) return "<no button " + button + ">";
  // Gone before the next look for a box, so that one is not taken for the next.
  if (!WaitUntil([&] { return !IsWindow(box->hwnd); }, 15000)) return "<box stays>";
  return box->text;
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool ReadString(HKEY root, const std::string& path, const std::string& value, std::string& out) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  LONG r = RegQueryValueExA(key, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return false;
  out = buffer;
  return true;
}

void CreateKey(HKEY root, const std::string& path) {
  HKEY key;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS)
    RegCloseKey(key);
}

void DeleteTree(HKEY root, const std::string& path) { RegDeleteTreeA(root, path.c_str()), RegDeleteKeyA(root, path.c_str()); }

void DeleteValue(HKEY root, const std::string& path, const std::string& value) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, value.c_str());
  RegCloseKey(key);
}

std::string ShotDir() {
  std::string dir = TestDir() + "screenshots\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

}  // namespace e2e
