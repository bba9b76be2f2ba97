/*
 * Tests the error list written beside a restore: the fixed block of lines and the marks that
 * follow row names, saving and loading the list as Code Page 932 text, and reading the header
 * values back out of its first lines. SavedList builds the shared sample of six header lines, the
 * block and two marked rows. The round-trip test saves it and expects loading to return an equal
 * vector.
 */
#include "engines/restore/error_list.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/fs_error.h"
#include "support/cp932_literal.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

using testing::TempDir;

// A fresh list on each call, so the round-trip test compares the loaded lines against an unchanged
// copy.
std::vector<std::string> SavedList() {
  std::vector<std::string> lines = {
      "参照フォルダ : /home/u/my pieces/",    "ファイル名　 : big movie.avi",
      "ファイル容量 : 5,000,000,123 Bytes",   "全分割数　　 : 1,234 個",
      "ファイル番号 : 1番目(最初)のファイル", "問題    　　 : 好きな色",
  };
  // Rows are only taken after the last block, so the marked names must be appended after it.
  AppendErrorListBlock(lines);
  lines.push_back(std::string("big movie.002") + kMarkMissing);
  lines.push_back(std::string("big movie.017") + kMarkCrc);
  return lines;
}

TEST(ErrorListTest, BlockLinesAndMarksAreTheExactCodePage932Bytes) {
  const auto& block = ErrorListBlock();
  ASSERT_EQ(block.size(), 7u);
  EXPECT_EQ(block[0], "");
  EXPECT_EQ(block[6], "");
  std::string mark_bytes;
  for (const char* mark : {kMarkMissing, kMarkHeader, kMarkCrc, kMarkUnknown}) {
    mark_bytes += Cp932FromUtf8OrThrow(mark);
  }
  // The four marks are joined so that one comparison checks each mark's order and exact bytes;
  // each mark starts with two blanks.
  EXPECT_EQ(mark_bytes, "  \x81\x5C  \x81\xA2  \x82\x77  \x81\x48");
  EXPECT_EQ(Cp932FromUtf8OrThrow(block[2]).substr(2, 4), " \x81\x46 ");
}

TEST(ErrorListTest, SaveAndLoadRoundTripWithBlanksAndALargeSize) {
  TempDir dir;
  // "result" has no extension, so ".err" is added.
  const std::string path = ErrorListFileName(dir.path("result"));
  EXPECT_EQ(path, dir.path("result.err"));
  SaveErrorList(path, SavedList());
  const std::string bytes = dir.Read("result.err");
  // The file ends with a CRLF line break, so the last line is terminated too.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_NE(bytes.find("big movie.002  \x81\x5C\r\n"), std::string::npos);

  std::vector<std::string> loaded = LoadErrorList(path);
  EXPECT_EQ(loaded, SavedList());
  EXPECT_EQ(ErrorListRowNames(loaded),
            (std::vector<std::string>{"big movie.002", "big movie.017"}));
  // The head is read from the first lines; "5,000,000,123 Bytes" loses its commas and stops at the
  // blank, giving 5000000123, which needs 64 bits.
  ErrorListHead head = ReadErrorListHead(loaded);
  EXPECT_EQ(head.folder, "/home/u/my pieces/");
  EXPECT_EQ(head.source_name, "big movie.avi"_cp);
  EXPECT_EQ(head.source_size, int64_t{5000000123});
  EXPECT_EQ(head.piece_count, 1234);
}

TEST(ErrorListTest, RowsFollowTheLastBlock) {
  std::vector<std::string> five = {"1", "2", "3", "4", "5"};
  EXPECT_FALSE(HasErrorListRows(five));
  AppendErrorListBlock(five);
  EXPECT_FALSE(HasErrorListRows(five));
  // The row still counts for ErrorListRows but yields no name.
  five.push_back("x");  // too short to hold a name and a mark: no name
  five.push_back(std::string("a b") + kMarkHeader);
  EXPECT_EQ(ErrorListRows(five).size(), 2u);
  EXPECT_EQ(ErrorListRowNames(five), std::vector<std::string>{"a b"});

  // The block and every row after it are removed, which leaves the original five lines.
  RemoveErrorListBlock(five);
  EXPECT_EQ(five, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST(ErrorListTest, HeadWithFewLinesOrOddValues) {
  EXPECT_FALSE(ReadErrorListHead({}).folder.has_value());
  // A folder gets a trailing slash, and a line without " : " gives no value for its field.
  ErrorListHead two = ReadErrorListHead({"参照フォルダ : /a", "no separator"});
  EXPECT_EQ(two.folder, "/a/");
  EXPECT_FALSE(two.source_name.has_value());
  EXPECT_FALSE(two.source_size.has_value());
  // The value starts after the first " : " and a number stops at the first blank.
  ErrorListHead odd = ReadErrorListHead({"x : a : b", "n : c : d", "s : 1,0,0 Bytes x", "c : 7"});
  EXPECT_EQ(odd.folder, "a : b/");
  EXPECT_EQ(odd.source_name, "c : d"_cp);
  EXPECT_EQ(odd.source_size, 100);
  EXPECT_EQ(odd.piece_count, 7);
  // "12x" is not a number up to its blank, so parsing throws rather than yielding 12.
  EXPECT_THROW(ReadErrorListHead({"a", "b", "s : 12x Bytes"}), ConversionError);
}

TEST(ErrorListTest, FileNameGetsErrOnlyWithoutAnExtension) {
  EXPECT_EQ(ErrorListFileName("/a/list"), "/a/list.err");
  EXPECT_EQ(ErrorListFileName("/a/list.txt"), "/a/list.txt");
  // Only a dot in the last path component counts as an extension.
  EXPECT_EQ(ErrorListFileName("/a.b/list"), "/a.b/list.err");
}

TEST(ErrorListTest, TextsOutsideCodePage932AreRefusedBeforeWriting) {
  TempDir dir;
  // The text cannot be converted, so nothing may be created on disk.
  EXPECT_THROW(SaveErrorList(dir.path("x.err"), {"café ☃ \xF0\x9F\x98\x80"}), EncodingError);
  EXPECT_FALSE(dir.Exists("x.err"));
  // The second line holds a byte that forms no Code Page 932 character, so loading throws.
  dir.Write("bad.err", "ok\r\n\x81\r\n");
  EXPECT_THROW(LoadErrorList(dir.path("bad.err")), EncodingError);
}

}  // namespace
}  // namespace vornadel
