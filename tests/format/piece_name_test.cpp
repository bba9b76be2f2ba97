/*
 * Checks how piece-file suffixes are stepped and joined to a base name. NextPieceName counts a
 * three-character suffix upward like an odometer: after "999" the first place becomes a letter
 * whose case the flag chooses, and all-letter suffixes count in base 26. ComposePieceName puts the
 * suffix after a dot when there is no extension, and otherwise joins it straight to the base,
 * before the extension.
 */
#include "format/piece_name.h"

#include <gtest/gtest.h>

#include <set>

namespace vornadel {
namespace {

TEST(NextPieceName, Successors) {
  struct Case {
    const char* from;
    bool lower;
    const char* to;
  };
  const Case cases[] = {
      {"000", true, "001"},  {"009", true, "010"}, {"099", true, "100"}, {"999", true, "a00"},
      {"999", false, "A00"}, {"a99", true, "b00"}, {"z98", true, "z99"}, {"aaa", true, "aab"},
      {"aaz", true, "aba"},  {"azz", true, "baa"}, {"zzy", true, "zzz"}, {"A99", false, "B00"},
      {"AAZ", false, "ABA"},
  };
  for (const Case& c : cases) {
    // The examples include digit carries ("099" to "100"), the switch from digits to letters
    // ("999" to "a00" or "A00"), and letter carries ("azz" to "baa").
    EXPECT_EQ(NextPieceName(c.from, c.lower), c.to) << c.from;
  }
}

// Walking each sequence from its first suffix gives exactly 3600 and 17576 distinct names.
TEST(NextPieceName, SequencesHaveTheirLengths) {
  struct Sequence {
    const char* first;
    const char* last;
    size_t names;
  };
  // 3600 = 1000 all-digit names + 26 × 100 letter-led names, and 17576 = 26³. The loop's size
  // bound stops a sequence that cycles or never reaches the last name.
  for (const Sequence& s : {Sequence{"000", "z99", 3600}, Sequence{"aaa", "zzz", 17576}}) {
    std::set<std::string> seen;
    std::string name = s.first;
    seen.insert(name);
    while (name != s.last && seen.size() <= s.names) {
      name = NextPieceName(name, true);
      ASSERT_EQ(name.size(), 3u);
      seen.insert(name);
    }
    EXPECT_EQ(name, s.last);
    EXPECT_EQ(seen.size(), s.names) << s.first;
  }
}

TEST(ComposePieceName, WithAndWithoutExtension) {
  EXPECT_EQ(ComposePieceName("movie", "000", ""), "movie.000");
  EXPECT_EQ(ComposePieceName("movie", "000", ".jpg"), "movie000.jpg");
  // The result has neither the leading directory part nor the "aaa" part. The given suffix takes
  // that part's place between the stem and the extension.
  FileNameParts parts{"/tmp/", "a b", "aaa", ".png"};
  EXPECT_EQ(ComposePieceName(parts, "aab"), "a baab.png");
}

}  // namespace
}  // namespace vornadel
