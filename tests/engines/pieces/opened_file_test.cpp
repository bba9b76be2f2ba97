/*
 * Checks how ClassifyOpenedFile sorts a path into missing, folder, divide log, piece or other.
 * WriteSet builds each piece set in a scratch folder, and SetIn copies it into a subfolder of one
 * TempDir, so plain, protected, image-prefixed and newer-version sets sit beside log files, text,
 * an empty file and a FIFO. KindName turns both kinds into text so that a failing EXPECT_STREQ
 * prints readable names. Two further tests set how far behind an image prefix a header is looked
 * for, and require an unreadable file to throw FsError.
 */
#include "engines/pieces/opened_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fs_error.h"
#include "engines/restore_fixture.h"
#include "format/camouflage.h"

namespace vornadel {
namespace {

using testing::ImagePrefix;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

// Each enumerator maps to a fixed name; the trailing "?" is returned only for a value that no case
// matches.
const char* KindName(OpenedFileKind kind) {
  switch (kind) {
    case OpenedFileKind::kMissing:
      return "missing";
    case OpenedFileKind::kFolder:
      return "folder";
    case OpenedFileKind::kDivideLog:
      return "divide log";
    case OpenedFileKind::kPiece:
      return "piece";
    case OpenedFileKind::kOther:
      return "other";
  }
  return "?";
}

// A set of three pieces in its own subfolder of dir; returns the folder (with separator).
std::string SetIn(const TempDir& dir, const std::string& sub, const SetRecipe& recipe) {
  // The pieces are written in a scratch TempDir and copied by name into dir/sub, so several sets
  // that share the base name data can sit in one dir.
  TempDir pieces;
  // 3000 source bytes are cut into three pieces of 1000 bytes each.
  const testing::BuiltSet set = WriteSet(pieces, SourceBytes(3000), {1000, 1000, 1000}, recipe);
  // The folder is returned with a trailing separator so that callers can append a piece name
  // directly.
  const std::string folder = dir.path(sub) + "/";
  std::filesystem::create_directories(folder);
  for (const std::string& name : set.names) {
    std::filesystem::copy_file(pieces.path(name), folder + name);
  }
  return folder;
}

TEST(ClassifyOpenedFileTest, EachKindOfPathGoesToItsTab) {
  TempDir dir;
  SetRecipe plain;
  const std::string plain_set = SetIn(dir, "plain", plain);
  SetRecipe protected_set;
  protected_set.question = "色は?";
  protected_set.answer = "青";
  const std::string protected_folder = SetIn(dir, "protected", protected_set);
  // Short images leave the header in the clear; long ones key it with the image's middle byte.
  SetRecipe short_image;
  short_image.extension = ".jpg";
  short_image.prefixes = {ImagePrefix(700)};
  const std::string short_image_set = SetIn(dir, "short", short_image);
  SetRecipe long_image;
  long_image.extension = ".jpg";
  long_image.prefixes = {ImagePrefix(300000)};
  const std::string long_image_set = SetIn(dir, "long", long_image);
  SetRecipe largest_image;
  largest_image.extension = ".jpg";
  // Only the third piece carries the largest usable image.
  largest_image.prefixes = {ImagePrefix(100), ImagePrefix(100),
                            ImagePrefix(static_cast<size_t>(kCamouflageSizeLimit - 1))};
  const std::string largest_image_set = SetIn(dir, "largest", largest_image);
  SetRecipe newer;
  // Every piece of this set gets version 1 in its header, and the table expects such a piece to be
  // classed as other rather than piece.
  newer.edit_header = [](size_t, Header& h) { h.version = 1; };
  const std::string newer_set = SetIn(dir, "newer", newer);

  // movie.log opens with the signature line ended by CRLF, and bare.log is the signature with no
  // line end; both are divide logs, while longer.log, whose signature line runs on, is not.
  dir.Write("movie.log", "DivideLog for Vornadel\r\n[FileName]\r\nmovie.avi\r\n");
  dir.Write("bare.log", "DivideLog for Vornadel");
  dir.Write("lf.log", "DivideLog for Vornadel\n[FileName]\r\n");
  dir.Write("longer.log", "DivideLog for Vornadel 2\r\n");
  dir.Write("readme.txt", "Vornadel cuts a file into pieces.\r\n");
  // Nine bytes, the word and a NUL, are not enough to make a piece.
  dir.Write("signature-only", std::string("Vornadel\0", 9));
  dir.Write("empty", "");
  dir.Write("movie.avi", SourceBytes(70000));
  dir.Write("list.err", "参照フォルダ : /x/\r\n");
  // The named pipe must be classed without being opened, as the comment on its case says.
  ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);

  struct Case {
    std::string path;
    OpenedFileKind kind;
  };
  const std::vector<Case> cases = {
      {dir.path("nothing.000"), OpenedFileKind::kMissing},
      {"", OpenedFileKind::kMissing},
      {dir.path("plain"), OpenedFileKind::kFolder},
      {plain_set + "data.000", OpenedFileKind::kPiece},
      {plain_set + "data.001", OpenedFileKind::kPiece},  // a later piece is inspected too
      {plain_set + "data.002", OpenedFileKind::kPiece},
      {protected_folder + "data.000", OpenedFileKind::kPiece},
      {short_image_set + "data000.jpg", OpenedFileKind::kPiece},
      {long_image_set + "data001.jpg", OpenedFileKind::kPiece},
      {largest_image_set + "data002.jpg", OpenedFileKind::kPiece},
      {newer_set + "data.000", OpenedFileKind::kOther},
      {dir.path("movie.log"), OpenedFileKind::kDivideLog},
      {dir.path("bare.log"), OpenedFileKind::kDivideLog},
      {dir.path("lf.log"), OpenedFileKind::kOther},  // a lone LF stays part of the line
      {dir.path("longer.log"), OpenedFileKind::kOther},
      {dir.path("readme.txt"), OpenedFileKind::kOther},
      {dir.path("signature-only"), OpenedFileKind::kOther},
      {dir.path("empty"), OpenedFileKind::kOther},
      {dir.path("movie.avi"), OpenedFileKind::kOther},
      {dir.path("list.err"), OpenedFileKind::kOther},
      {dir.path("pipe"), OpenedFileKind::kOther},  // never opened: opening a pipe would wait
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(KindName(ClassifyOpenedFile(c.path)), KindName(c.kind)) << c.path;
  }
}

// With the third prefix larger than the camouflage limit by kMaxHeaderSize, the third piece's
// header lies past the search window and reads as other, while data001.jpg behind 100 bytes is
// still found.
TEST(ClassifyOpenedFileTest, AHeaderBehindMoreThanTheLargestImageIsNotLookedFor) {
  TempDir dir;
  SetRecipe recipe;
  recipe.extension = ".jpg";
  recipe.prefixes = {ImagePrefix(100), ImagePrefix(100),
                     ImagePrefix(static_cast<size_t>(kCamouflageSizeLimit) + kMaxHeaderSize)};
  WriteSet(dir, SourceBytes(30), {10, 10, 10}, recipe);
  EXPECT_EQ(ClassifyOpenedFile(dir.path("data001.jpg")), OpenedFileKind::kPiece);
  EXPECT_EQ(ClassifyOpenedFile(dir.path("data002.jpg")), OpenedFileKind::kOther);
}

TEST(ClassifyOpenedFileTest, AnUnreadableFileIsAnError) {
  // Root ignores file permissions, so the chmod below would not make the file unreadable.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  dir.Write("locked.000", "x");
  // With mode 0 the open fails, and the failure must surface as FsError rather than as the kind
  // other.
  chmod(dir.path("locked.000").c_str(), 0);
  EXPECT_THROW(ClassifyOpenedFile(dir.path("locked.000")), FsError);
}

}  // namespace
}  // namespace vornadel
