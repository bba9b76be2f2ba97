// vornadel-cli and the user's data when outputs are named by the user, sets are crafted, and
// pieces cannot be deleted: nothing the run reads is written over, nothing is cut that no
// interrupted restore wrote, and nothing goes unsaid.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "engines/restore_fixture.h"
#include "support/temp_dir.h"
#include "support/unmodifiable_folder.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::Contains;
using testing::FilesIn;
using testing::RunCli;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

// A set "data.000" … of five pieces in pieces/, its source "data.bin" kept aside.
class CliSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = SourceBytes(50'000);
    set = WriteSet(pieces, source, {10'000, 10'000, 10'000, 10'000, 10'000}, SetRecipe{});
  }
  CliRun Cli(const std::vector<std::string>& args) const { return RunCli(dir.folder(), args); }

  TempDir dir;     // the current folder of each run
  TempDir pieces;  // the set
  std::string source;
  testing::BuiltSet set;
};

// check --save-errors: a piece of the set is never the error list; another file under the name
// is replaced only with -y.
TEST_F(CliSafetyTest, AnErrorListNeverReplacesAPieceAndAsksBeforeAnyOtherFile) {
  const std::string third = pieces.Read("data.002");
  CliRun run = Cli({"check", pieces.path("data.000"), "--save-errors", pieces.path("data.002")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "この処理で読むファイル")) << run.err;
  EXPECT_TRUE(pieces.Read("data.002") == third);

  dir.Write("notes.err", "my notes");
  run = Cli({"check", pieces.path("data.000"), "--save-errors", "notes.err"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "pass -y")) << run.err;
  EXPECT_EQ(dir.Read("notes.err"), "my notes");

  run = Cli({"check", pieces.path("data.000"), "--save-errors", "notes.err", "-y"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(dir.Read("notes.err"), "data.bin")) << dir.Read("notes.err");
}

// rename --history: never a file the run lists; a history under a name that a piece is about
// to take keeps the history, and the piece keeps its name.
TEST_F(CliSafetyTest, ARenameHistoryNeverReplacesAFileOfTheRun) {
  for (size_t i = 0; i < set.names.size(); ++i) {
    fs::rename(pieces.path(set.names[i]), pieces.path("dl" + std::to_string(i) + ".bin"));
  }
  pieces.Write("readme.txt", "read me");
  const std::vector<std::string> before = FilesIn(pieces.path(""));
  CliRun run = Cli({"rename", pieces.path(""), "--history", pieces.path("readme.txt"), "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "この処理で読むファイル")) << run.err;
  EXPECT_EQ(FilesIn(pieces.path("")), before);
  EXPECT_EQ(pieces.Read("readme.txt"), "read me");

  run = Cli({"rename", pieces.path(""), "--history", pieces.path("data.001")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "dl1.bin > \"Failed\"")) << run.out;
  EXPECT_TRUE(pieces.Exists("dl1.bin"));
  EXPECT_TRUE(Contains(pieces.Read("data.001"), "dl0.bin > data.000\r\n"));

  run = Cli({"rename", "--undo", pieces.path("data.001")});
  EXPECT_EQ(run.status, 0) << run.err;
  for (size_t i = 0; i < set.names.size(); ++i) {
    EXPECT_TRUE(pieces.Exists("dl" + std::to_string(i) + ".bin")) << i;
  }
}

// resplit: a row whose name is the divide log's never writes a piece over the log.
TEST_F(CliSafetyTest, AResplitNeverWritesAPieceOverItsLog) {
  dir.Write("data.bin", source);
  fs::create_directories(dir.path("re"));
  const std::string log =
      "DivideLog for Vornadel\r\n[FileName]\r\ndata.bin\r\n[FileSize]\r\n50000\r\n"
      "[SplitFiles]\r\ndata.000 > data.log,1,0,50000\r\n[FileCRC]\r\n1234\r\n";
  dir.Write("re/data.log", log);
  const CliRun run = Cli({"resplit", "re/data.log", "data.bin", "-o", "re", "--all", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "分割ログまたは不足リストと同じファイルです")) << run.err;
  EXPECT_EQ(dir.Read("re/data.log"), log);
}

// 3,600 pieces "x.000" … "x.z99" of a set of 3,601: the names run out before the last piece.
// Not sound, and not restored while deleting: every piece stays.
TEST_F(CliSafetyTest, ASetWhoseNamesRunOutIsNeitherSoundNorRestoredWhileDeleting) {
  TempDir crafted;
  SetRecipe recipe;
  recipe.base = "x";
  recipe.source_name = "x.bin";
  recipe.mark_last = false;
  recipe.edit_header = [](size_t, Header& h) { h.piece_count = 3601; };
  const std::vector<size_t> sizes(3600, 1);
  WriteSet(crafted, testing::WithZeroCrc(SourceBytes(3598)), sizes, recipe);
  CliRun run = Cli({"check", crafted.path("x.000")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "x.z99 の次のファイル が見つかりません")) << run.err;

  run = Cli({"restore", crafted.path("x.000"), "-o", "out", "--delete", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "no piece was deleted")) << run.err;
  EXPECT_EQ(FilesIn(crafted.path("")).size(), 3600u);
}

// A crafted remnant ("piece 2 of 2", source name notes.txt) resumed into a folder that holds the
// user's notes.txt: no interrupted restore wrote that file, and it stays as it is.
TEST_F(CliSafetyTest, AResumeNeverCutsAFileThatNoRestoreWrote) {
  TempDir crafted;
  SetRecipe recipe;
  recipe.base = "notes";
  recipe.source_name = "notes.txt";
  const std::string remnant_source = SourceBytes(56, 5);
  WriteSet(crafted, remnant_source, {28, 28}, recipe);
  fs::remove(crafted.path("notes.000"));
  const std::string notes = SourceBytes(1'000'000, 6);
  dir.Write("notes.txt", notes);
  const CliRun run = Cli({"restore", crafted.path("notes.001"), "--resume", "-o", "."});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "何も変更していません")) << run.err;
  EXPECT_TRUE(dir.Read("notes.txt") == notes);
  EXPECT_TRUE(crafted.Exists("notes.001"));
}

// Pieces in a folder where nothing can be deleted: the restore succeeds and says how many
// pieces stayed.
TEST_F(CliSafetyTest, ARestoreWhileDeletingSaysWhichPiecesStayed) {
  testing::UnmodifiableFolder locked(pieces.path(""));
  if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made unchangeable here";
  const CliRun run = Cli({"restore", pieces.path("data.000"), "-o", "out", "--delete"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("out/data.bin") == source);
  EXPECT_TRUE(Contains(run.err, "削除できなかった分割ファイルが 5 個あります（data.000 ほか）"))
      << run.err;
  EXPECT_EQ(FilesIn(pieces.path("")).size(), 5u);
}

}  // namespace
}  // namespace vornadel
