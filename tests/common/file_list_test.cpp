/*
 * Checks the name helpers the program uses to pick and order files. MatchesWildcard applies
 * Windows-style '*', '?' and dot rules, with case folding that covers full-width letters too.
 * CompareText ignores case only, and is checked to be a strict weak ordering so std::sort can use
 * it. SortedNameList keeps names in CompareNames order: case-only variants sit side by side in
 * byte order, and only byte-identical names count as duplicates. CollectFiles fills such a list
 * with the full paths of the regular files in a folder that match a head and tail pattern and stay
 * below a size limit.
 */
#include "common/file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "support/temp_dir.h"

namespace vornadel {
namespace {

using vornadel::testing::TempDir;

TEST(MatchesWildcard, WindowsRules) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      // "*.*" matches every name, with or without a dot.
      {"a.txt", "*.*", true},
      {"noext", "*.*", true},
      {".hidden", "*.*", true},
      {"a.b.c", "*.*", true},
      {"x", "*", true},
      // "*" + extension, case-insensitive.
      {"photo.jpg", "*.jpg", true},
      {"PHOTO.JPG", "*.jpg", true},
      {"photo.Jpg", "*.JPG", true},
      {"a.b.jpg", "*.jpg", true},
      {"photo.jpeg", "*.jpg", false},
      {"photo.jpg.txt", "*.jpg", false},
      {"jpg", "*.jpg", false},
      {".jpg", "*.jpg", true},
      // The filters of the ReName tab.
      {"movie.001", "*.001", true},
      {"movie.0010", "*.001", false},
      // "?" is one character; at a dot or the end of the name it may match nothing.
      {"a.001", "*.00?", true},
      {"a.00", "*.00?", true},
      {"a.0012", "*.00?", false},
      {"abc.txt", "???.txt", true},
      {"ab.txt", "???.txt", true},
      {"abcd.txt", "???.txt", false},
      {"x.000", "x.???", true},
      // "name.*" also matches the bare name; "*." matches names without a dot.
      {"readme", "readme.*", true},
      {"readme.txt", "readme.*", true},
      {"readmex", "readme.*", false},
      {"noext", "*.", true},
      {"a.txt", "*.", false},
      // Plain text and "*" in the middle.
      {"abc", "abc", true},
      {"ABC", "abc", true},
      {"abcd", "abc", false},
      {"aXbYc", "a*b*c", true},
      {"aXbY", "a*b*c", false},
      {"first000piece", "*000*", true},
      // Japanese names, full-width letters fold too.
      {"写真.JPG", "*.jpg", true},
      {"\xEF\xBC\xA1.txt", "\xEF\xBD\x81.txt", true},  // Ａ matches ａ
      {"a.txt", "\xEF\xBD\x81.txt", false},            // but not a
      // An empty pattern matches nothing.
      {"a", "", false},
  };
  // Name and pattern are printed together, so a failing row identifies itself.
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

// The 250-character name has no 'b', so every placement of the twelve stars must be rejected. The
// call still has to return promptly. Adding a final 'b' makes the same pattern match.
TEST(MatchesWildcard, ManyStarsStayFast) {
  const std::string name(250, 'a');
  EXPECT_FALSE(MatchesWildcard(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchesWildcard(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(CompareText, IgnoresCaseOnly) {
  EXPECT_EQ(CompareText("abc.txt", "ABC.TXT"), 0);
  EXPECT_LT(CompareText("a.txt", "B.txt"), 0);
  EXPECT_GT(CompareText("b.txt", "A.txt"), 0);
  EXPECT_LT(CompareText("A", "b"), 0);
  // Digits compare as characters: "piece.009" < "piece.010" because '0' < '1' at the first
  // differing position.
  EXPECT_LT(CompareText("piece.009", "piece.010"), 0);
  // Width, kana type and characters without weight still make texts different.
  EXPECT_NE(CompareText("a.txt", "\xEF\xBD\x81.txt"), 0);  // a / ａ
  EXPECT_NE(CompareText("あ", "ア"), 0);
  EXPECT_NE(CompareText("ア", "ｱ"), 0);
  // A control byte still counts, so "a" and "a\x01" differ.
  EXPECT_NE(CompareText("a", std::string("a\x01")), 0);
  EXPECT_NE(CompareText("e", "\xC3\xA9"), 0);  // e / é
}

// std::sort needs a strict weak ordering: check it on every triple of a set of tricky texts.
TEST(CompareText, IsAStrictWeakOrdering) {
  // Mixes case pairs, full-width and half-width forms, hiragana and katakana, a control byte,
  // punctuation, an accented letter, ß against ss, and a byte that is not valid UTF-8.
  const std::vector<std::string> alphabet = {"a",
                                             "A",
                                             "\xEF\xBD\x81",
                                             "\xEF\xBC\xA1",
                                             "b",
                                             "B",
                                             "あ",
                                             "ア",
                                             "ｱ",
                                             "\x01",
                                             "-",
                                             ".",
                                             "1",
                                             "\xC3\xA9",
                                             "E",
                                             "ß",
                                             "ss",
                                             "\xFF"};
  // A fixed seed makes the generated texts the same on every run.
  std::mt19937 random(12345);
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    std::string t;
    // Each text joins one to three alphabet entries.
    const int length = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
    texts.push_back(t);
  }
  // The 18 single entries are added to the 60 generated texts. The 78 texts give 78³ = 474,552
  // triples.
  texts.insert(texts.end(), alphabet.begin(), alphabet.end());
  // Reduces a comparison result to -1, 0 or 1, so any magnitude is accepted.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& x : texts) {
    EXPECT_EQ(CompareText(x, x), 0) << x;
    for (const auto& y : texts) {
      // Antisymmetry: swapping the arguments must flip the sign.
      ASSERT_EQ(sign(CompareText(x, y)), -sign(CompareText(y, x))) << x << " / " << y;
      for (const auto& z : texts) {
        const int xy = sign(CompareText(x, y));
        const int yz = sign(CompareText(y, z));
        const int xz = sign(CompareText(x, z));
        // Transitivity: x ≤ y ≤ z must give x ≤ z. The result may be equal only when both steps
        // were equal, which also gives the transitive equivalence std::sort relies on.
        if (xy <= 0 && yz <= 0) {
          ASSERT_LE(xz, 0) << x << " / " << y << " / " << z;
          if (xy == 0 && yz == 0) {
            ASSERT_EQ(xz, 0) << x << " / " << y << " / " << z;
          } else {
            ASSERT_LT(xz, 0) << x << " / " << y << " / " << z;
          }
        }
      }
    }
  }
}

TEST(SortedNameList, SortsWithoutCaseAndIgnoresOnlyTheSameBytes) {
  SortedNameList list;
  EXPECT_TRUE(list.Add("c.txt"));
  EXPECT_TRUE(list.Add("a.TXT"));
  EXPECT_TRUE(list.Add("b.TXT"));
  EXPECT_TRUE(list.Add("A.txt"));   // differs from "a.TXT" in case only: a second entry
  EXPECT_FALSE(list.Add("a.TXT"));  // the same bytes
  EXPECT_TRUE(list.Add("\xEF\xBD\x81.txt"));
  // Five entries remain, because only the byte-identical repeat of "a.TXT" was refused.
  EXPECT_EQ(list.size(), 5u);
  // Names equal without regard to case sit next to each other, in byte order.
  EXPECT_EQ(list.items(),
            (std::vector<std::string>{"A.txt", "a.TXT", "\xEF\xBD\x81.txt", "b.TXT", "c.txt"}));
  // Contains looks for exact bytes. Both case variants were added, so both are found, but "C.TXT"
  // is absent although "c.txt" is present.
  EXPECT_TRUE(list.Contains("a.TXT"));
  EXPECT_TRUE(list.Contains("A.txt"));
  EXPECT_FALSE(list.Contains("C.TXT"));
  EXPECT_FALSE(list.Contains("d.txt"));
  list.Clear();
  EXPECT_TRUE(list.empty());
}

TEST(SortedNameList, OrderDoesNotDependOnTheOrderOfAdding) {
  const std::vector<std::string> sorted = {"a.jpg", "A.JPG", "A.jpg", "a.JPG", "b.jpg"};
  std::vector<std::string> expected = sorted;
  // The expected order comes from CompareNames, which breaks case-only ties by bytes. That is why
  // the five names have a single expected sequence.
  std::sort(expected.begin(), expected.end(),
            [](const std::string& x, const std::string& y) { return CompareNames(x, y) < 0; });
  // Case-only variants after each other in byte order ("A.JPG" < "A.jpg" < "a.JPG" < "a.jpg").
  EXPECT_EQ(expected, (std::vector<std::string>{"A.JPG", "A.jpg", "a.JPG", "a.jpg", "b.jpg"}));
  std::vector<std::string> order = sorted;
  std::mt19937 generator(3);
  for (int round = 0; round < 5; ++round) {
    // Five shuffles from a fixed seed. Every order of insertion must produce the same list.
    std::shuffle(order.begin(), order.end(), generator);
    SortedNameList list;
    for (const std::string& name : order) list.Add(name);
    EXPECT_EQ(list.items(), expected);
  }
}

TEST(SortedNameList, AddingManyAtOnceGivesTheSameListAsOneByOne) {
  const std::vector<std::string> first = {"c.txt", "A.txt", "b.TXT"};
  // The batch repeats names from first ("A.txt", "c.txt") and from itself ("a.TXT"). AddAll must
  // drop each byte-identical repeat, both against the list and within the batch.
  const std::vector<std::string> more = {"a.TXT", "A.txt", "\xEF\xBD\x81.txt", "c.txt", "a.TXT",
                                         "d.txt", "B.txt"};
  SortedNameList one_by_one;
  SortedNameList at_once;
  for (const std::string& name : first) {
    one_by_one.Add(name);
    at_once.Add(name);
  }
  for (const std::string& name : more) one_by_one.Add(name);
  at_once.AddAll(more);
  EXPECT_EQ(at_once.items(), one_by_one.items());
  // Seven distinct byte strings: c.txt, A.txt, b.TXT, a.TXT, ａ.txt, d.txt and B.txt.
  EXPECT_EQ(at_once.size(), 7u);
  SortedNameList fresh;
  fresh.AddAll(more);
  // Only "a.TXT" repeats within the batch, leaving six names. "B.txt" sorts before "c.txt" because
  // case is ignored.
  EXPECT_EQ(fresh.items(), (std::vector<std::string>{"A.txt", "a.TXT", "\xEF\xBD\x81.txt", "B.txt",
                                                     "c.txt", "d.txt"}));
}

TEST(CollectFiles, ListsMatchingFilesBelowTheLimit) {
  TempDir dir;
  dir.Write("b.jpg", std::string(10, 'x'));
  dir.Write("A.JPG", std::string(5, 'x'));
  dir.Write(".hidden.jpg", "");
  dir.Write("exact.jpg", std::string(20, 'x'));
  dir.Write("other.png", "x");
  dir.Write("noext", "x");
  // A folder and a FIFO with matching names check that only regular files are collected.
  ASSERT_EQ(::mkdir(dir.path("folder.jpg").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.path("pipe.jpg").c_str(), 0644), 0);

  SortedNameList all;
  // Entries are full paths made from the folder and the name. A limit of -1 admits every size, as
  // the 20-byte file shows.
  CollectFiles(all, dir.folder(), "*", ".jpg", -1);
  EXPECT_EQ(all.items(), (std::vector<std::string>{dir.path(".hidden.jpg"), dir.path("A.JPG"),
                                                   dir.path("b.jpg"), dir.path("exact.jpg")}));

  SortedNameList limited;
  CollectFiles(limited, dir.folder(), "*", ".jpg", 20);  // a file of exactly 20 bytes is left out
  EXPECT_EQ(limited.items(), (std::vector<std::string>{dir.path(".hidden.jpg"), dir.path("A.JPG"),
                                                       dir.path("b.jpg")}));

  SortedNameList zero;
  // A limit of 0 admits nothing, not even the empty .hidden.jpg, since a size must be below the
  // limit.
  CollectFiles(zero, dir.folder(), "*", ".jpg", 0);
  EXPECT_TRUE(zero.empty());

  SortedNameList everything;
  CollectFiles(everything, dir.folder(), "*", ".*", -1);
  EXPECT_EQ(everything.size(), 6u);  // every file, no folder, no pipe
  EXPECT_TRUE(everything.Contains(dir.path("noext")));

  SortedNameList filter;  // head empty, tail the filter
  // With an empty head, the tail alone serves as the whole pattern.
  CollectFiles(filter, dir.folder(), "", "*.png", -1);
  EXPECT_EQ(filter.items(), std::vector<std::string>{dir.path("other.png")});
}

TEST(CollectFiles, MissingFolderAddsNothing) {
  TempDir dir;
  SortedNameList list;
  list.Add("kept");
  // Neither a missing folder nor an empty folder name adds anything, and the entry already in the
  // list stays.
  CollectFiles(list, dir.path("missing/"), "*", ".*", -1);
  CollectFiles(list, "", "*", ".*", -1);
  EXPECT_EQ(list.items(), std::vector<std::string>{"kept"});
}

TEST(CollectFiles, NamesThatDifferOnlyInCaseAreBothListed) {
  TempDir dir;
  dir.Write("a.jpg", "1");
  dir.Write("A.jpg", "2");
  dir.Write("b.jpg", "3");
  SortedNameList list;
  CollectFiles(list, dir.folder(), "*", ".*", -1);
  // Both case variants exist as separate files and both are listed, "A.jpg" first by byte order.
  EXPECT_EQ(list.items(),
            (std::vector<std::string>{dir.path("A.jpg"), dir.path("a.jpg"), dir.path("b.jpg")}));
}

TEST(CollectFiles, AddsToAListWithoutDuplicates) {
  TempDir dir;
  dir.Write("x.bmp", "1");
  SortedNameList list;
  CollectFiles(list, dir.folder(), "*", ".bmp", -1);
  // The second call matches x.bmp again through a differently cased extension, and the list keeps
  // a single copy.
  CollectFiles(list, dir.folder(), "*", ".BMP", -1);
  EXPECT_EQ(list.items(), std::vector<std::string>{dir.path("x.bmp")});
}

}  // namespace
}  // namespace vornadel
