/*
 * Tests the inspection of the file a user picks as a set's first piece. It covers splitting the
 * path into folder, base, number suffix and disguising extension, and reading the header within a
 * bounded search window. It also covers the detail lines and status text built from the header,
 * the proposed target folder, and the refusal of files that are no piece or need a newer version.
 * Sets come from the fixture's WriteSet in a TempDir. Each inspection starts from an empty Header.
 */
#include "engines/restore/first_piece.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engines/restore_fixture.h"
#include "format/bit_permutation.h"
#include "support/watchdog.h"

namespace vornadel {
namespace {

using testing::BuiltSet;
using testing::ReadFirstHeader;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

TEST(NamingPartsTest, FromPath) {
  struct Case {
    std::string path;
    FileNameParts parts;
  };
  const std::vector<Case> cases = {
      {"/d/movie.avi.000", {"/d/", "movie.avi", "000", ""}},
      {"/d/movie.avi.aaa", {"/d/", "movie.avi", "aaa", ""}},
      {"/d/movie.avi000.bmp", {"/d/", "movie.avi", "000", ".bmp"}},
      // Only ".000" and ".aaa" name plain pieces (case matters); any other extension is taken as a
      // disguising one.
      {"/d/movie.avi.AAA", {"/d/", "movie.", "avi", ".AAA"}},
      {"/d/movie.avi.003", {"/d/", "movie.", "avi", ".003"}},
      {"/d/映画の001.jpg", {"/d/", "映画の", "001", ".jpg"}},
      {"/d/ab.bmp", {"/d/", "", "ab", ".bmp"}},
      {"rel.000", {"", "rel", "000", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FileNameParts p = NamingPartsFromPath(c.path);
    EXPECT_EQ(p.folder, c.parts.folder);
    EXPECT_EQ(p.base, c.parts.base);
    EXPECT_EQ(p.suffix, c.parts.suffix);
    EXPECT_EQ(p.extension, c.parts.extension);
  }
}

TEST(FirstPieceTest, PlaceTextsByFlags) {
  // Flag 1 marks the first piece and flag 2 the last; other bits, such as 0x100, add no place
  // words.
  EXPECT_EQ(PlaceText(3), "番目(最初＆最後)のファイル");
  EXPECT_EQ(PlaceText(1), "番目(最初)のファイル");
  EXPECT_EQ(PlaceText(2), "番目(最後)のファイル");
  EXPECT_EQ(PlaceText(0x100), "番目のファイル");
}

TEST(FirstPieceTest, TargetFolderAndStatusTexts) {
  // With the second argument false the piece's own folder is proposed; with it true the given
  // folder is used, a slash is appended, and an empty one stays empty.
  EXPECT_EQ(ProposeTargetFolder("/p/a.000", false, "/recipe"), "/p/");
  EXPECT_EQ(ProposeTargetFolder("/p/a.000", true, "/recipe"), "/recipe/");
  EXPECT_EQ(ProposeTargetFolder("/p/a.000", true, ""), "");
  EXPECT_EQ(RestoreFileSizeText(5000000000), "RestoreFileSize : 5,000,000,000 Bytes");
  EXPECT_EQ(RestoreFileSizeText(std::nullopt), "RestoreFileSize : ??? Bytes");
}

TEST(FirstPieceTest, InspectsAFirstPieceWithAQuestion) {
  TempDir dir;
  SetRecipe recipe;
  recipe.base = "movie.avi";
  recipe.source_name = "movie.avi";
  recipe.question = "好きな色は？";
  recipe.answer = "x";
  // 4567 bytes split as 1000 four times plus 567 give five pieces.
  BuiltSet set = WriteSet(dir, SourceBytes(4567), {1000, 1000, 1000, 1000, 567}, recipe);
  PieceInspection r = InspectFirstPiece(dir.path("movie.avi.000"), Header{}, false, "");
  EXPECT_TRUE(r.changed);
  EXPECT_FALSE(r.error.has_value());
  EXPECT_TRUE(r.first_piece);
  EXPECT_EQ(r.status_text, "RestoreFileSize : 4,567 Bytes");
  EXPECT_EQ(r.target_folder, dir.folder());
  EXPECT_EQ(r.parts.base, "movie.avi");
  EXPECT_EQ(r.parts.suffix, "000");
  EXPECT_EQ(r.header.piece_count, 5);
  // The question adds a sixth line after the five header lines.
  EXPECT_EQ(r.details, (std::vector<std::string>{
                           "参照フォルダ : " + dir.folder(),
                           "ファイル名　 : movie.avi",
                           "ファイル容量 : 4,567 Bytes",
                           "全分割数　　 : 5 個",
                           "ファイル番号 : 1番目(最初)のファイル",
                           "問題    　　 : 好きな色は？",
                       }));

  PieceInspection later = InspectFirstPiece(dir.path("movie.avi.003"), Header{}, true, "/r");
  EXPECT_TRUE(later.changed);
  EXPECT_FALSE(later.first_piece);
  EXPECT_EQ(later.details.size(), 5u);
  // Suffix "003" is the fourth piece because numbering is shown from 1; this piece is not the
  // first, so no "(最初)".
  EXPECT_EQ(later.details[4], "ファイル番号 : 4番目のファイル");
  EXPECT_EQ(later.target_folder, "/r/");
}

TEST(FirstPieceTest, DetailsGroupLargeNumbers) {
  Header h;
  h.source_name = Cp932String("a.bin");
  h.source_size = 5000000000;
  h.piece_count = 1234;
  h.piece_number = 1;
  h.flags = kFlagFirst;
  // No question is set, so only five lines are built.
  std::vector<std::string> lines = FirstPieceDetails("/p/", h);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "ファイル容量 : 5,000,000,000 Bytes");
  EXPECT_EQ(lines[3], "全分割数　　 : 1,234 個");
}

TEST(FirstPieceTest, OnePieceSetAndMissingFile) {
  TempDir dir;
  WriteSet(dir, SourceBytes(10), {10}, {});
  PieceInspection r = InspectFirstPiece(dir.path("data.000"), Header{}, false, "");
  // A single piece is both first and last, so both place words appear.
  EXPECT_EQ(r.details[4], "ファイル番号 : 1番目(最初＆最後)のファイル");
  PieceInspection none = InspectFirstPiece(dir.path("nothing.000"), Header{}, false, "");
  // A missing file leaves the inspection unchanged.
  EXPECT_FALSE(none.changed);
}

TEST(FirstPieceTest, TheHeaderIsLookedForOnlyWhereACamouflageImageCanEnd) {
  TempDir dir;
  WriteSet(dir, SourceBytes(100), {100}, {});
  const Header header = ReadFirstHeader(dir.path("data.000"));
  // A header starting at the last place an image can end is found; one a byte further is not.
  for (const uint64_t prefix : {kFirstPieceHeaderSearchBytes - 1, kFirstPieceHeaderSearchBytes}) {
    SCOPED_TRACE(prefix);
    // Behind a prefix longer than 1 KB the header is stored as a camouflaged piece stores it.
    std::string bytes(prefix, '\0');
    Header stored = header;
    // The key is derived from the prefix bytes, as a camouflaged piece's header is keyed.
    const uint8_t key = KeyForPrefix(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    bytes += SerializeHeader(stored, header.flags, key);
    dir.Write("far.000", bytes + "0123456789");
    const PieceInspection r = InspectFirstPiece(dir.path("far.000"), Header{}, false, "");
    EXPECT_TRUE(r.changed);
    // Only the header placed past the window must be reported as an error.
    EXPECT_EQ(r.error.has_value(), prefix == kFirstPieceHeaderSearchBytes);
  }
}

TEST(FirstPieceTest, AHugeFileThatIsNoPieceIsNotReadWhole) {
  testing::Watchdog watchdog(20);
  TempDir dir;
  // A sparse file of 1 TiB: reading it whole would take many minutes.
  { std::ofstream out(dir.path("huge.avi"), std::ios::binary); }
  // resize_file makes a 1 TiB file without writing data; the inspection must still end with the
  // "not a piece" error.
  std::filesystem::resize_file(dir.path("huge.avi"), uint64_t{1} << 40);
  const PieceInspection r = InspectFirstPiece(dir.path("huge.avi"), Header{}, false, "");
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.error, "Vornadelの分割ファイルではありません");
}

TEST(FirstPieceTest, UnreadablePiecesAreRefused) {
  struct Case {
    const char* label;
    // Applied to each piece's header with its index before the set is written.
    std::function<void(size_t, Header&)> edit;
    std::string bytes;  // used instead of a piece when not empty
    const char* error;
  };
  const std::vector<Case> cases = {
      {"not a piece", nullptr, "plain text", "Vornadelの分割ファイルではありません"},
      {"version 1", [](size_t, Header& h) { h.version = 1; }, "", "最新版をお使いください"},
      {"format word 0x0100", [](size_t, Header& h) { h.format_word = 0x0100; }, "",
       "最新版をお使いください"},
      {"wrapping code 0x200", [](size_t, Header& h) { h.flags |= 0x0200; }, "",
       "最新版をお使いください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    SetRecipe recipe;
    recipe.edit_header = c.edit;
    WriteSet(dir, SourceBytes(100), {50, 50}, recipe);
    // Non-empty bytes replace the first piece, so no valid header is present.
    if (!c.bytes.empty()) dir.Write("data.000", c.bytes);
    PieceInspection r = InspectFirstPiece(dir.path("data.000"), Header{}, false, "");
    EXPECT_TRUE(r.changed);
    // On refusal nothing from the header is kept: no details, an unknown size and no target
    // folder.
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.first_piece);
    EXPECT_TRUE(r.details.empty());
    EXPECT_EQ(r.status_text, "RestoreFileSize : ??? Bytes");
    EXPECT_FALSE(r.target_folder.has_value());
  }
}

}  // namespace
}  // namespace vornadel
