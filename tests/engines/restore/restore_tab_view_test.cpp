/*
 * Tests the restore tab's view logic: which buttons a first-piece inspection enables, and how an
 * error list is loaded, retargeted to a new folder, or reported missing. Each test builds its
 * files in a TempDir through the restore fixture, then checks the returned inspection structs
 * field by field.
 */
#include "engines/restore/restore_tab_view.h"

#include <gtest/gtest.h>

#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore_fixture.h"

namespace vornadel {
namespace {

using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

// A readable first piece may start a restore; a later piece or a file that is no piece may not,
// and none of them enables saving or rechecking, which need an error list.
TEST(RestoreTabViewTest, ButtonsAfterAPiece) {
  TempDir dir;
  // Three 100-byte pieces cut from 300 source bytes, so data.000 is a first piece and data.002 a
  // later one.
  WriteSet(dir, SourceBytes(300), {100, 100, 100}, SetRecipe{});
  dir.Write("notes.txt", "plain text");
  struct Case {
    const char* name;
    bool start;
  };
  const std::vector<Case> cases = {{"data.000", true}, {"data.002", false}, {"notes.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PieceInspection inspection = InspectFirstPiece(dir.path(c.name), Header{}, false, "");
    // Even the plain text file counts as a change, so its buttons still come from
    // ButtonsAfterPiece.
    ASSERT_TRUE(inspection.changed);
    const RestoreTabButtons buttons = ButtonsAfterPiece(inspection);
    EXPECT_EQ(buttons.start, c.start);
    EXPECT_FALSE(buttons.save);
    EXPECT_FALSE(buttons.recheck);
  }
}

TEST(RestoreTabViewTest, LoadsAnErrorListIntoTheReferenceAndFolder) {
  TempDir dir;
  std::vector<std::string> lines = {"参照フォルダ : /pieces",
                                    "ファイル名　 : big movie.avi",
                                    "ファイル容量 : 5,000,000,000 Bytes",
                                    "全分割数　　 : 40 個",
                                    "ファイル番号 : 1番目(最初)のファイル",
                                    "問題    　　 : q"};
  AppendErrorListBlock(lines);
  lines.push_back("big movie.003  ―");
  lines.push_back("big movie.007  Ｘ");
  SaveErrorList(dir.path("set.err"), lines);
  EXPECT_TRUE(IsErrorListPath(dir.path("set.err")));
  // The extension check is case-sensitive, so an upper-case ".ERR" path is not taken as an error
  // list.
  EXPECT_FALSE(IsErrorListPath(dir.path("set.ERR")));

  Header reference;
  reference.piece_number = 1;
  // The folder starts as "/old/"; the list's reference-folder line replaces it, gaining a trailing
  // slash (see the expectations below).
  FileNameParts parts{"/old/", "big movie", "000", ""};
  ErrorListInspection r = InspectErrorList(dir.path("set.err"), {"old"}, reference, parts);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.details, lines);
  EXPECT_EQ(r.folder, "/pieces/");
  EXPECT_EQ(r.parts.folder, "/pieces/");
  EXPECT_EQ(r.parts.base, "big movie");
  EXPECT_EQ(r.header.source_name.bytes(), "big movie.avi");
  // Five billion does not fit in 32 bits, so the size is compared as int64_t.
  EXPECT_EQ(r.header.source_size, int64_t{5000000000});
  EXPECT_EQ(r.header.piece_count, 40);
  EXPECT_FALSE(r.buttons.start);
  EXPECT_TRUE(r.buttons.save);
  EXPECT_TRUE(r.buttons.recheck);
  EXPECT_FALSE(r.information.has_value());

  // The new folder "/chosen" gets a trailing slash in both the first detail line and parts.folder.
  SetErrorListFolder(r.details, r.parts, "/chosen");
  EXPECT_EQ(r.details[0], "参照フォルダ : /chosen/");
  EXPECT_EQ(r.parts.folder, "/chosen/");
}

TEST(RestoreTabViewTest, ErrorListThatDoesNotExistKeepsTheDetails) {
  TempDir dir;
  ErrorListInspection r =
      InspectErrorList(dir.path("new.err"), {"a", "b"}, Header{}, FileNameParts{});
  EXPECT_FALSE(r.loaded);
  // With no file to load, the details passed in are returned unchanged and only an information
  // text is set.
  EXPECT_EQ(r.details, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(r.buttons.recheck);
  EXPECT_EQ(r.information, "エラーファイルはありません");
}

}  // namespace
}  // namespace vornadel
