// Recovery file names: their form, and that no piece, divide log, CRC32 list or error list of
// any set can have one.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "format/piece_name.h"
#include "format/recovery_name.h"

namespace vornadel {
namespace {

bool IsSuffix(const std::string& s) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (s.size() != 3) return false;
  const bool numeric = (digit(s[0]) || letter(s[0])) && digit(s[1]) && digit(s[2]);
  const bool letters = letter(s[0]) && letter(s[1]) && letter(s[2]);
  return numeric || letters;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether name, compared without regard to case, can be the name of a piece (base + "." +
// suffix, or base + suffix + extension from the last "." on), a divide log, a CRC32 list or an
// error list of some set. Suffixes are taken in either case.
bool CouldBeNameOfASet(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (EndsWith(name, ".log") || EndsWith(name, ".crc") || EndsWith(name, ".err")) return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  if (name.size() - dot == 4 && IsSuffix(name.substr(dot + 1))) return true;  // base.000
  return dot >= 3 && IsSuffix(name.substr(dot - 3, 3));                       // base000.ext
}

TEST(RecoveryName, Form) {
  EXPECT_EQ(RecoveryFileName("movie", 1), "movie.r01_.vrec");
  EXPECT_EQ(RecoveryFileName("movie", 12), "movie.r12_.vrec");
  EXPECT_EQ(RecoveryFileName("movie", 254), "movie.r254_.vrec");
  EXPECT_EQ(RecoveryFileNumber("movie.r01_.vrec", "movie"), 1);
  EXPECT_EQ(RecoveryFileNumber("movie.r254_.vrec", "movie"), 254);
  for (const char* other :
       {"movie.r1_.vrec", "movie.r001_.vrec", "movie.r01.vrec", "movie.r00_.vrec",
        "movie.rx1_.vrec", "movi.r01_.vrec", "movie.r01_.vrec.bak", "movie.000"}) {
    EXPECT_FALSE(RecoveryFileNumber(other, "movie").has_value()) << other;
  }
}

TEST(RecoveryName, TheNamesOfASetAreRecognised) {
  // The check itself must be able to fail: every kind of name a set has is caught.
  for (const std::string& name :
       {ComposePieceName(std::string("movie"), "000", ""),
        ComposePieceName(std::string("movie"), "z99", ""),
        ComposePieceName(std::string("movie"), "abz", ""),
        ComposePieceName(std::string("movie"), "000", ".jpg"),
        ComposePieceName(std::string("movie.r01"), "aaa", ".vrec"), std::string("movie.log"),
        std::string("movie.crc"), std::string("list.err"), std::string("MOVIE.A00")}) {
    EXPECT_TRUE(CouldBeNameOfASet(name)) << name;
  }
}

TEST(RecoveryName, NoSetCanHaveARecoveryName) {
  const char* bases[] = {"movie",   "a",      "x.000",     "movie.avi",
                         "data000", "abc",    "v.r01_",    "backup.tar.gz",
                         "z99",     "日本語", "MOVIE.AVI", "name with blanks"};
  for (const char* base : bases) {
    for (int number : {1, 2, 9, 10, 99, 100, 199, 254}) {
      const std::string name = RecoveryFileName(base, number);
      EXPECT_FALSE(CouldBeNameOfASet(name)) << name;
      EXPECT_EQ(RecoveryFileNumber(name, base), number) << name;
    }
  }
}

}  // namespace
}  // namespace vornadel
