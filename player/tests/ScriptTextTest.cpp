// Text helpers of the interpreter: names folded for case-insensitive lookups, URL coding, and
// the files a movie may load from beside itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "player/CaseFold.h"
#include "player/LocalFiles.h"
#include "player/script/UrlCoding.h"

namespace {

TEST(CaseFold, FoldsTheLettersTheOriginalFolded) {
  const std::pair<const char*, const char*> cases[] = {
      {"FoO_1", "foo_1"},
      {"\xC3\x84", "\xC3\xA4"},                  // Ä
      {"\xD3\xA4", "\xD3\xA5"},                  // Ӥ
      {"\xC7\xB1\xC7\xB2\xC7\xB3", "\xC7\xB3\xC7\xB3\xC7\xB3"},  // Ǳǲǳ
      {"\xCE\xA3", "\xCF\x83"},                  // Σ
      {"\xD0\x81\xD0\x90", "\xD1\x91\xD0\xB0"},  // ЁА
      {"\xC8\xBA", "\xC8\xBA"},                  // Ⱥ: a later letter, left alone
      {"\xCF\xB7", "\xCF\xB7"},                  // Ϸ: likewise
      {"\xC4\xB0", "\xC4\xB0"},                  // İ folds to nothing the table knows: left alone
      {"a\xC4", "a\xC4"},                        // no UTF-8: bytes kept
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(player::FoldCase(in), out) << in;
}

TEST(UrlCoding, EscapesAndUnescapesAsTheOriginal) {
  EXPECT_EQ(player::Escape("a b@*_+-./\xC3\xA4"), "a%20b%40%2A%5F%2B%2D%2E%2F%C3%A4");
  const std::pair<const char*, const char*> cases[] = {
      {"%40%2a%5F", "@*_"}, {"Hello+World", "Hello World"}, {"aaa%", "aaa"},     {"aaa%z", "aaa"},
      {"aaa%zz", "aaaz"},   {"aaa%4", "aaa"},               {"aaa%4zz", "aaaz"}, {"%_a%@b%.c", "abc"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(player::Unescape(in), out) << in;
}

TEST(LocalFiles, ReadOnlyFromBesideTheMovie) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brv-local-files-test";
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / "data" / "config.xml") << "<a />";
  std::string bytes;
  EXPECT_TRUE(player::ReadBesideMovie(folder.string(), "data/config.xml", bytes));
  EXPECT_EQ(bytes, "<a />");
  EXPECT_TRUE(player::ReadBesideMovie(folder.string(), ".\\data\\config.xml", bytes));
  for (const char* refused : {"", "/etc/passwd", "\\x", "C:\\x.txt", "http://example.com/a.xml",
                              "../brv-local-files-test/data/config.xml", "data/../data/config.xml", "missing.xml"}) {
    bytes = "left";
    EXPECT_FALSE(player::ReadBesideMovie(folder.string(), refused, bytes)) << refused;
    EXPECT_TRUE(bytes.empty()) << refused;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
