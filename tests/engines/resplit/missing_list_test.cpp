#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/fs_error.h"
#include "engines/resplit/missing_list.h"
#include "engines/restore/error_list.h"
#include "support/cp932_literal.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

using Names = std::vector<std::string>;

std::string Sjis(const std::string& utf8) {
  return Cp932FromUtf8OrThrow(utf8);
}

Names Parse(const std::string& line) {
  Names names;
  ParseMissingLine(line, names);
  return names;
}

// Every worked item of the parser's description, and the line forms around them.
TEST(MissingListTest, ItemsAndLines) {
  struct Case {
    std::string line;  // UTF-8, converted to code page 932
    Names names;       // UTF-8
  } cases[] = {
      {"movie003.bmp", {"movie003.bmp"}},
      {"movie.003", {"movie.003"}},
      {"movie003-005.bmp", {"movie003.bmp", "movie004.bmp", "movie005.bmp"}},
      {"movie003～5.bmp", {"movie003.bmp", "movie004.bmp", "movie005.bmp"}},
      {"movie003^005.bmp", {"movie003.bmp", "movie004.bmp", "movie005.bmp"}},
      {"movie998-a01.bmp", {"movie998.bmp", "movie999.bmp", "moviea00.bmp", "moviea01.bmp"}},
      {"movieaab-aad.bmp", {"movieaab.bmp", "movieaac.bmp", "movieaad.bmp"}},
      {"movie[a098-99]", {"moviea098", "moviea099"}},
      {"movie005-003.bmp", {"movie005.bmp"}},
      // Upper case: the letter after "9" follows the end's case.
      {"movie998-A01.bmp", {"movie998.bmp", "movie999.bmp", "movieA00.bmp", "movieA01.bmp"}},
      {"movieAAY-AbB.bmp", {"movieAAY.bmp", "movieAAZ.bmp", "movieABA.bmp", "movieABB.bmp"}},
      // A start shorter than the end is not expanded.
      {"m5-123.bmp", {"m5.bmp"}},
      // A two-character counter carries into its first character.
      {"file08-11", {"file08", "file09", "file10", "file11"}},
      // Separators: blanks, "+", ",", and their full-width forms.
      {"movie003.bmp movie005.bmp, movie007.bmp",
       {"movie003.bmp", "movie005.bmp", "", "movie007.bmp"}},
      {"a.000  b.000", {"a.000", "b.000"}},
      {" a.000", {"", "a.000"}},
      {"movie003.bmp＋movie004.bmp", {"movie003.bmp", "movie004.bmp"}},
      {"movie003.bmp，movie004.bmp", {"movie003.bmp", "movie004.bmp"}},
      {"a.000　b.000", {"a.000", "b.000"}},
      // Download addresses: text before the address is dropped, folders too.
      {"missing: http://example.invalid/dl/movie003.bmp", {"movie003.bmp"}},
      {"http://h/dl/movie003.bmp+movie009.bmp", {"movie003.bmp", "movie009.bmp"}},
      {"see ftp://h/x/movie001-002.bmp", {"movie001.bmp", "movie002.bmp"}},
      {"http://h/a.000 ftp://h/b.000", {"b.000"}},
      {"dir/sub/a.000", {"a.000"}},
      // Double-byte characters whose second byte is the code of "[", "^" or "]".
      {"データ003.bmp", {"データ003.bmp"}},
      {"データ003-005.bmp", {"データ003.bmp", "データ004.bmp", "データ005.bmp"}},
      {"ゾ003.bmp", {"ゾ003.bmp"}},  // "ゾ" ends in the code of "]"
      // Only the first wave dash becomes a range mark; the second is part of the end.
      {"a～b～c", {"a"}},
      // A "." before the counter takes the place of the extension (the scan's own rule).
      {"my.movie003-005.bmp", {"my.movie003"}},
      {"movie.003-005", {"movie.003"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Names expected;
    for (const auto& n : c.names) expected.push_back(Sjis(n));
    EXPECT_EQ(Parse(Sjis(c.line)), expected);
  }
}

TEST(MissingListTest, DoubleByteTrailBytesAreNeverMarkers) {
  // Make sure the fixtures really carry the bytes the test is about.
  EXPECT_EQ(Sjis("ー"), "\x81\x5B");  // "["
  EXPECT_EQ(Sjis("タ"), "\x83\x5E");  // "^"
  EXPECT_EQ(Sjis("ゾ"), "\x83\x5D");  // "]"
  EXPECT_EQ(Sjis("～"), "\x81\x60");
  // A lead byte at the very end of a line is kept.
  EXPECT_EQ(Parse("a.000\x83"), Names{"a.000\x83"});
}

TEST(MissingListTest, RangeThatNeverReachesItsEndStopsWhereTheSuffixesEnd) {
  // The digit counter passes "z99" without reaching "zzz": it stops after "z99".
  Names names = Parse("movie001-zzz.bmp");
  ASSERT_EQ(names.size(), 3600u - 1);
  EXPECT_EQ(names.front(), "movie001.bmp");
  EXPECT_EQ(names.back(), "moviez99.bmp");
  // A letter range over the whole sequence is complete.
  names = Parse("aaa-zzz");
  ASSERT_EQ(names.size(), kMaxRangeNames);
  EXPECT_EQ(names.back(), "zzz");
}

TEST(MissingListTest, RangeIsBoundedToTheLongestSuffixSequence) {
  // "0aa" up to "zzz" would take 36 x 26 x 26 names: the expansion stops at 17,576.
  const Names names = Parse("x0aa-zzz");
  ASSERT_EQ(names.size(), kMaxRangeNames);
  EXPECT_EQ(names[1], "x0ab");
  EXPECT_EQ(names[676], "x1aa");
  EXPECT_EQ(names.back(), "xpzz");  // 17,575 = 25 x 676 + 675
}

TEST(MissingListTest, OverlongRangeItemIsNotMultiplied) {
  // A name longer than any file name cannot be a piece: kept as one name, not 17,576.
  const std::string base(300, 'x');
  EXPECT_EQ(Parse(base + "aaa-zzz"), Names{base + "aaa"});
  // Linear in the length of the line: a long line without separators is one name. (Compared
  // with EXPECT_TRUE so that a failure does not print megabytes.)
  const std::string line(1 << 16, 'q');
  EXPECT_TRUE(Parse("[" + line + "0-9]") == Names{line + "0"});
  EXPECT_TRUE(Parse(line + "-" + line) == Names{line});
}

TEST(MissingListTest, ShortCountersStopWhenTheCarryRunsOut) {
  EXPECT_EQ(Parse("file8-z"), (Names{"file8", "file9"}));
  EXPECT_EQ(Parse("f98-zz"), (Names{"f98", "f99"}));
  EXPECT_EQ(Parse("9y-zz"), (Names{"9y", "9z"}));
  EXPECT_EQ(Parse("fy-gb"), (Names{"fy", "fz", "ga", "gb"}));
  // A counter character that no suffix holds ends the range after the names so far.
  EXPECT_EQ(Parse("f_0-z00"), (Names{"f_0"}));
  Names names;
  ExpandRange("n", "a0_", "a1a", ".x", names);
  EXPECT_EQ(names, (Names{"na0_.x"}));
}

TEST(MissingListTest, MatchingUsesPieceAndChangedNamesCaseSensitively) {
  const std::vector<LogRow> rows = {{"movie003.bmp"_cp, "-"_cp, "4,300,100"_cp},
                                    {"movie004.bmp"_cp, "k3f9q.bmp"_cp, "5,400,100"_cp},
                                    {"movie005.bmp"_cp, "-"_cp, "6,500,100"_cp},
                                    {""_cp, "-"_cp, "garbage"_cp}};
  EXPECT_EQ(MatchMissingNames(rows, {"MOVIE003.BMP"}), (std::vector<size_t>{}));
  EXPECT_EQ(MatchMissingNames(rows, {"k3f9q.bmp", "movie003.bmp", "movie003.bmp"}),
            (std::vector<size_t>{0, 1}));
  // Empty names and "-" select nothing, even a corrupt row with an empty name.
  EXPECT_EQ(MatchMissingNames(rows, {"", "x"}), (std::vector<size_t>{}));
  EXPECT_EQ(MatchMissingNames(rows, Parse("movie003-005.bmp")), (std::vector<size_t>{0, 1, 2}));
  // A blank splits a name, so 'my movie.003' is never selected.
  const std::vector<LogRow> blank = {{"my movie.003"_cp, "-"_cp, "1,0,1"_cp}};
  EXPECT_TRUE(MatchMissingNames(blank, Parse("my movie.003")).empty());
}

TEST(MissingListTest, SavedErrorListSelectsTheNamedPieces) {
  testing::TempDir dir;
  std::vector<std::string> details = {"参照フォルダ : " + dir.folder(), "ファイル名　 : movie.avi",
                                      "ファイル容量 : 2,500,000 Bytes", "全分割数　　 : 6 個",
                                      "ファイル番号 : 1 (先頭)"};
  AppendErrorListBlock(details);
  details.push_back(std::string("movie.002") + kMarkMissing);
  details.push_back(std::string("movie.004") + kMarkCrc);
  details.push_back(std::string("movie.005") + kMarkHeader);
  SaveErrorList(dir.path("set.err"), details);

  std::vector<LogRow> rows;
  for (int i = 0; i < 6; ++i) {
    rows.push_back({Cp932String("movie.00" + std::to_string(i)), "-"_cp,
                    Cp932String(std::to_string(i + 1) + ",0,1")});
  }
  // Lines of the heading that parse into names a piece could carry must not select anything.
  rows.push_back({"Bytes"_cp, "-"_cp, "7,0,1"_cp});
  rows.back().piece_name = "movie.avi"_cp;
  const MissingListResult r = ApplyMissingList(dir.path("set.err"), rows);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.selected, (std::vector<size_t>{2, 4, 5, 6}));
}

TEST(MissingListTest, ApplyRefusesWithoutALogAndReadsFiles) {
  testing::TempDir dir;
  // 'a.003-004' is not expanded: its "." makes ".003" the extension. 0x1A ends the file.
  dir.Write("list.txt",
            "junk http://h/a.001\r\na.003-004\x1A"
            "a.000\r\n");
  const std::vector<LogRow> rows = {{"a.000"_cp, "-"_cp, "1,0,1"_cp},
                                    {"a.001"_cp, "-"_cp, "2,1,1"_cp},
                                    {"a.002"_cp, "-"_cp, "3,2,1"_cp},
                                    {"a.003"_cp, "-"_cp, "4,3,1"_cp},
                                    {"a.004"_cp, "-"_cp, "5,4,1"_cp}};
  EXPECT_EQ(ApplyMissingList(dir.path("list.txt"), rows).selected, (std::vector<size_t>{1, 3}));
  EXPECT_TRUE(ApplyMissingList(dir.path("list.txt"), {}).refused);
  EXPECT_EQ(ApplyMissingList(dir.path("list.txt"), {}).refusal, kLoadLogFirstMessage);
  // An emptied field: no message and nothing selected, log or not.
  EXPECT_FALSE(ApplyMissingList("", {}).refused);
  EXPECT_TRUE(ApplyMissingList("", rows).selected.empty());
  EXPECT_THROW(ApplyMissingList(dir.path("none.txt"), rows), FsError);
}

TEST(MissingListTest, FileLinesFollowTheTextFileRulesAcrossBlocks) {
  testing::TempDir dir;
  const std::vector<LogRow> rows = {{"a.000"_cp, "-"_cp, "1,0,1"_cp},
                                    {"a.001"_cp, "-"_cp, "2,1,1"_cp},
                                    {"a.002"_cp, "-"_cp, "3,2,1"_cp},
                                    {"a.003"_cp, "-"_cp, "4,3,1"_cp}};
  // A lone LF stays inside the line, so "a.000\na.001" is one name that matches nothing.
  dir.Write("lf.txt", "a.000\na.001\r\na.002\ra.003");
  EXPECT_EQ(ApplyMissingList(dir.path("lf.txt"), rows).selected, (std::vector<size_t>{2, 3}));
  // A CR at the end of one read block and its LF at the start of the next; a name that runs
  // across the next block boundary.
  const size_t block = size_t{1} << 20;
  auto short_lines = [](size_t n) {
    std::string pad(n, 'q');
    for (size_t i = 999; i < n; i += 1000) pad[i] = '\r';
    return pad;
  };
  std::string text = short_lines(block - 1);
  text += "\r\na.001 ";
  text += short_lines(2 * block - text.size() - 2);
  text += " a.002\r\n";
  dir.Write("big.txt", text);
  EXPECT_EQ(ApplyMissingList(dir.path("big.txt"), rows).selected, (std::vector<size_t>{1, 2}));
}

TEST(MissingListTest, ListsThatNameMoreThanASetCanHoldAreRefused) {
  testing::TempDir dir;
  const std::vector<LogRow> rows = {{"qzzz"_cp, "-"_cp, "1,0,1"_cp},
                                    {"a.001"_cp, "-"_cp, "2,1,1"_cp}};
  std::string ranges;
  for (int i = 0; i < 20000; ++i) ranges += "q000-z99 ";
  std::string repeats;
  for (size_t i = 0; i <= kMaxListNames; ++i) repeats += "a.001\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // nullptr: accepted
    std::vector<size_t> selected;
  } cases[] = {
      {"one line of 20,000 ranges", ranges + "\r\n", kListTooManyNamesMessage, {}},
      {"repeats count", repeats, kListTooManyNamesMessage, {}},
      {"the whole letter sequence fits", "qaaa-zzz\r\n", nullptr, {0}},
      {"one name more does not", "qaaa-zzz\r\na.001\r\n", kListTooManyNamesMessage, {}},
      {"a line longer than any list line",
       std::string(kMaxListLineBytes + 1, 'a') + "\r\n",
       kListLineTooLongMessage,
       {}},
      {"the longest line", std::string(kMaxListLineBytes - 6, ' ') + "a.001", nullptr, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.txt", c.bytes);
    const MissingListResult r = ApplyMissingList(dir.path("list.txt"), rows);
    EXPECT_EQ(r.refused, c.refusal != nullptr);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.selected, c.selected);
  }
  // The parser itself stops just past the limit instead of making 72 million names.
  EXPECT_EQ(Parse(ranges).size(), kMaxListNames + 1);
}

TEST(MissingListTest, AListThatIsNotARegularFileIsRefusedWithoutBlocking) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.path("list.err").c_str(), 0600), 0);
  const testing::Watchdog watchdog;
  const std::vector<LogRow> rows = {{"a.000"_cp, "-"_cp, "1,0,1"_cp}};
  EXPECT_THROW(ApplyMissingList(dir.path("list.err"), rows), FsError);
}

TEST(MissingListTest, GarbageNeverCrashes) {
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  const Names names = ParseMissingList(noise);
  for (const auto& n : names) EXPECT_LE(n.size(), noise.size());
  for (const std::string line : {"-", "^^^", "[]-", "]-[", "...", "-.-", "a-", "+,/"}) {
    SCOPED_TRACE(line);
    const Names got = Parse(line);
    EXPECT_FALSE(got.empty());
  }
}

}  // namespace
}  // namespace vornadel
