// vornadel-cli run as a user would: in temporary folders, standard input not a terminal.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "common/file.h"
#include "engines/restore_fixture.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::Contains;
using testing::FilesIn;
using testing::RandomBytes;
using testing::RunCli;
using testing::TempDir;

// A source "src.bin" of 300,000 random bytes in a fresh folder.
class CliTest : public ::testing::Test {
 protected:
  // Seed 7 gives the same 300,000 bytes in every run, so pieces split from it can be compared byte
  // for byte with pieces made again later in the same test.
  void SetUp() override {
    source = RandomBytes(300'000, 7);
    dir.Write("src.bin", source);
  }
  // Runs in dir with RunCli's 300-second limit and no change to its environment.
  CliRun Cli(const std::vector<std::string>& args) const { return RunCli(dir.folder(), args); }
  // Splits src.bin into pieces/ (64 to 100 KB, so four or five pieces) and expects success.
  void SplitIntoPieces(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"split", "src.bin", "-o", "pieces", "-s", "64-100"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = Cli(args);
    // A failed ASSERT_EQ returns only from this helper; the calling test carries on after it.
    ASSERT_EQ(run.status, 0) << run.err;
  }

  TempDir dir;
  std::string source;
};

// Each case splits with other naming options: default numbers, letters with the base name movie,
// and camouflaged pieces carrying .jpg; pieces/ and out/ are emptied first so one case's files
// never serve the next.
TEST_F(CliTest, SplitCheckRestoreRoundTrips) {
  struct Case {
    std::vector<std::string> split_options;
    std::string first_piece;
  };
  const std::vector<Case> cases = {
      {{}, "src.000"},
      {{"--letters", "-n", "movie"}, "movie.aaa"},
      {{"--ext", ".jpg", "--camouflage", "images", "--crc32", "never"}, "src000.jpg"},
  };
  fs::create_directories(dir.path("images"));
  // The camouflage image begins with the bytes of a JPEG start marker, which the check after the
  // loop finds at the head of the first camouflaged piece.
  dir.Write("images/a.jpg", std::string("\xFF\xD8\xFF\xE0 camouflage image", 22));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_piece);
    fs::remove_all(dir.path("pieces"));
    fs::remove_all(dir.path("out"));
    SplitIntoPieces(c.split_options);
    const CliRun check = Cli({"check", "pieces/" + c.first_piece});
    EXPECT_EQ(check.status, 0) << check.err;
    // A sound set still prints the heading of the error list on standard output.
    EXPECT_TRUE(Contains(check.out, "☆★☆ エラーファイルリスト ☆★☆")) << check.out;
    const CliRun restore = Cli({"restore", "pieces/" + c.first_piece, "-o", "out"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    // On success restore prints nothing but the full path of the restored file.
    EXPECT_EQ(restore.out, dir.path("out/src.bin") + "\n");
    EXPECT_TRUE(dir.Read("out/src.bin") == source);
  }
  // The camouflaged pieces start with the image and carry its extension.
  EXPECT_EQ(dir.Read("pieces/src000.jpg").substr(0, 4), "\xFF\xD8\xFF\xE0");
}

// Without -o the pieces go beside the source, under its name; this size yields only src.000, and
// --log-dir moves the log into logs/ while the CRC32 list stays beside the piece.
TEST_F(CliTest, SplitDefaultsToTheSourceFolderAndName) {
  const CliRun run = Cli({"split", "src.bin", "-s", "1,440", "--log-dir", "logs"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "src.000\n");
  EXPECT_TRUE(dir.Exists("src.000"));
  EXPECT_TRUE(dir.Exists("src.crc"));
  EXPECT_TRUE(dir.Exists("logs/src.log"));
  EXPECT_FALSE(dir.Exists("src.log"));
}

// The source under the name of an output (its log, its first piece, its CRC32 list): refused
// before anything is written, the source keeps its bytes.
TEST_F(CliTest, SplitRefusesAnOutputThatIsTheSource) {
  // Each name gets its own folder holding only the source, so the listing check proves nothing was
  // created; -y makes the refusal come from the name clash rather than from an unanswered
  // question.
  for (const std::string name : {"movie.log", "movie.000", "movie.crc"}) {
    SCOPED_TRACE(name);
    const TempDir folder;
    folder.Write(name, source);
    const CliRun run = RunCli(folder.folder(), {"split", name, "-s", "100", "-y"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(
        run.err, "vornadel-cli: エラー: 分割するファイルと同じファイルには書き込めません: " +
                     folder.path(name) + "\n"))
        << run.err;
    EXPECT_EQ(FilesIn(folder.folder()), std::vector<std::string>{name});
    EXPECT_TRUE(folder.Read(name) == source);
  }
}

// A source or base name that a restore would read as a path: refused before any folder is made.
TEST_F(CliTest, SplitRefusesNamesThatReadAsPaths) {
  // A real file name containing a backslash, to be refused as a source name.
  dir.Write("a\\b.txt", source);
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"split", "a\\b.txt", "-s", "100", "-o", "pieces"}, "a\\b.txt"},
      {{"split", "src.bin", "-s", "100", "-o", "pieces", "-n", "C:set"}, "C:set"},
      {{"split", "src.bin", "-s", "100", "-o", "pieces", "-n", "my\\set"}, "my\\set"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vornadel-cli: 名前 '" + c.name +
                  "' は使えません: \\ や / を含む名前、C: のようにドライブ名で始まる名前は、"
                  "復元のときにパスとして読まれます.\n");
  }
  // Only the two files remain: no pieces/ folder was made for any case.
  EXPECT_EQ(FilesIn(dir.folder()), (std::vector<std::string>{"a\\b.txt", "src.bin"}));
}

// With -y a symbolic link under a piece name is refused, never followed: the file it points
// to keeps its bytes and a dangling link creates nothing.
TEST_F(CliTest, SplitNeverWritesThroughASymbolicLink) {
  fs::create_directories(dir.path("pieces"));
  dir.Write("victim.bin", "the user's only copy");
  // src.001 points to an existing file and src.002 to one that does not exist; -y would otherwise
  // allow replacing both.
  fs::create_symlink("../victim.bin", dir.path("pieces/src.001"));
  fs::create_symlink("../new.bin", dir.path("pieces/src.002"));
  const CliRun run = Cli({"split", "src.bin", "-o", "pieces", "-s", "64-100", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Contains(run.err, "シンボリックリンクには書き込みません: " + dir.path("pieces/src.001")))
      << run.err;
  EXPECT_EQ(dir.Read("victim.bin"), "the user's only copy");
  EXPECT_FALSE(dir.Exists("new.bin"));
  // Only the two links: src.000 was not written either, so the links are refused before the first
  // piece is made.
  EXPECT_EQ(FilesIn(dir.path("pieces")), (std::vector<std::string>{"src.001", "src.002"}));
}

// With a piece missing, --delete refuses before writing anything and keeps every piece; with a
// full fresh set it restores and removes all pieces, leaving only the CRC32 list and the log.
TEST_F(CliTest, RestoreWhileDeletingNeedsASoundSet) {
  SplitIntoPieces();
  const std::vector<std::string> pieces = FilesIn(dir.path("pieces"));
  fs::remove(dir.path("pieces/src.002"));
  CliRun run = Cli({"restore", "pieces/src.000", "-o", "out", "--delete"});
  EXPECT_EQ(run.status, 1);
  // The missing piece is listed on standard error with the ― mark of a missing file.
  EXPECT_TRUE(Contains(run.err, "src.002  ―")) << run.err;
  EXPECT_TRUE(Contains(run.err, "壊れたor足りないファイルがあります")) << run.err;
  EXPECT_FALSE(dir.Exists("out/src.bin"));
  EXPECT_TRUE(dir.Exists("pieces/src.000"));

  fs::remove_all(dir.path("pieces"));
  SplitIntoPieces();
  run = Cli({"restore", "pieces/src.000", "-o", "out", "--delete"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
  EXPECT_EQ(FilesIn(dir.path("pieces")), (std::vector<std::string>{"src.crc", "src.log"}));
}

TEST_F(CliTest, ARestoreIsRefusedWhileAnotherRunWritesItsOutput) {
  SplitIntoPieces();
  fs::create_directories(dir.path("out"));
  // Another run holds the output and has written part of it.
  File other = File::Create(dir.path("out/src.bin"));
  other.Write("the other run's bytes");
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"-y"}, std::vector<std::string>{"-y", "--delete"}}) {
    std::vector<std::string> args = {"restore", "pieces/src.000", "-o", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = Cli(args);
    // Refused as in use both with -y and with -y --delete: the other run's bytes stay as they were
    // and no piece is removed.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "は他の処理で使用中です")) << run.err;
    EXPECT_TRUE(dir.Read("out/src.bin") == "the other run's bytes");
    EXPECT_TRUE(dir.Exists("pieces/src.000"));
  }
  // Once the file is closed, the same restore, with -y to replace it, succeeds.
  other.Close();
  const CliRun run = Cli({"restore", "pieces/src.000", "-o", "out", "-y", "--delete"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
}

// check tells this apart from a missing or damaged piece with status 3; the restore with --delete
// refuses before writing, and the plain restore fails on the size as well.
TEST_F(CliTest, ASetWhosePiecesDoNotAddUpToItsSizeIsNeitherSoundNorRestored) {
  // Every header claims 500 bytes; the pieces hold 1000.
  testing::SetRecipe recipe;
  recipe.source_name = "small.bin";
  recipe.base = "small";
  recipe.edit_header = [](size_t, Header& h) { h.source_size = 500; };
  TempDir crafted;
  testing::WriteSet(crafted, testing::SourceBytes(1000), {300, 300, 400}, recipe);
  CliRun run = Cli({"check", crafted.path("small.000")});
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "復元後のファイルサイズが合いません")) << run.err;

  run = Cli({"restore", crafted.path("small.000"), "-o", "out", "--delete"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "復元後のファイルサイズが合いません")) << run.err;
  EXPECT_FALSE(dir.Exists("out/small.bin"));
  EXPECT_TRUE(crafted.Exists("small.000"));

  run = Cli({"restore", crafted.path("small.000"), "-o", "out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "small.bin のファイルサイズが違います")) << run.err;
}

TEST_F(CliTest, CheckReportsMissingAndDamagedPieces) {
  SplitIntoPieces();
  fs::remove(dir.path("pieces/src.001"));
  std::string third = dir.Read("pieces/src.002");
  // Flips bits of the byte 10 before the end, so src.002 stays present at its size but fails its
  // check.
  third[third.size() - 10] ^= 0x55;
  dir.Write("pieces/src.002", third);
  // --save-errors adds .err to a name without an extension, as the read of errors.err below
  // expects.
  const CliRun run = Cli({"check", "pieces/src.000", "--save-errors", "errors"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "src.001  ―\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "src.002  Ｘ\n")) << run.out;
  EXPECT_TRUE(Contains(run.err, "壊れたor足りないファイルがあります")) << run.err;
  // Saved as code page 932 with ".err" added.
  const std::string saved = dir.Read("errors.err");
  // The missing-piece mark appears here as its two code page 932 bytes, and saved lines end in
  // CRLF rather than the LF of standard output.
  EXPECT_TRUE(Contains(saved, "src.001  \x81\x5c\r\n")) << saved;
}

TEST_F(CliTest, ResplitRemakesThePiecesOfAMissingList) {
  SplitIntoPieces();
  const std::string first = dir.Read("pieces/src.001");
  const std::string third = dir.Read("pieces/src.003");
  fs::remove(dir.path("pieces/src.001"));
  fs::remove(dir.path("pieces/src.003"));
  // The saved list of the two missing pieces becomes the --missing input of resplit.
  CliRun run = Cli({"check", "pieces/src.000", "--save-errors", "missing.err"});
  ASSERT_EQ(run.status, 1);

  run = Cli({"resplit", "pieces/src.log", "src.bin", "-o", "pieces", "--missing", "missing.err",
             "--crc32", "never"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the two missing pieces are made again, in list order, byte for byte as the split wrote
  // them.
  EXPECT_EQ(run.out, "src.001\nsrc.003\n");
  EXPECT_TRUE(dir.Read("pieces/src.001") == first);
  EXPECT_TRUE(dir.Read("pieces/src.003") == third);
  run = Cli({"check", "pieces/src.000"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(CliTest, ResplitByPieceNumbersAndAll) {
  SplitIntoPieces();
  const std::string crc32_list = dir.Read("pieces/src.crc");
  const std::string second = dir.Read("pieces/src.001");
  std::string damaged = second;
  // Only the last byte changes, so the piece keeps its size and check sees damage rather than a
  // missing file.
  damaged[damaged.size() - 1] ^= 0x01;
  dir.Write("pieces/src.001", damaged);
  ASSERT_EQ(Cli({"check", "pieces/src.000"}).status, 1);

  // The piece exists: replacing it is a question, refused without a terminal.
  CliRun run = Cli({"resplit", "pieces/src.log", "src.bin", "-o", "pieces", "--pieces", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "-y")) << run.err;
  EXPECT_TRUE(dir.Read("pieces/src.001") == damaged);

  run = Cli({"resplit", "pieces/src.log", "src.bin", "-o", "pieces", "--pieces", "2", "-y"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("pieces/src.001") == second);

  // --all into a new folder remakes every piece; the log and CRC32 list are skipped in the
  // comparison because they are not pieces.
  run = Cli({"resplit", "pieces/src.log", "src.bin", "-o", "again", "--all"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& name : FilesIn(dir.path("pieces"))) {
    if (name == "src.log" || name == "src.crc") continue;
    EXPECT_TRUE(dir.Read("again/" + name) == dir.Read("pieces/" + name)) << name;
  }
  // The CRC32 list of the whole set again, as the split wrote it.
  EXPECT_EQ(dir.Read("again/src.crc"), crc32_list);
}

TEST_F(CliTest, CheckTellsAWholeFileCrcMismatchApart) {
  SplitIntoPieces();
  // Pieces made again from another source of the same name and size are each sound, but the
  // whole-file CRC-16 of the log no longer matches them.
  fs::create_directories(dir.path("other"));
  std::string changed = source;
  // Changing one byte keeps name and size, so the log still accepts this file as the source of a
  // resplit.
  changed[1000] ^= 0x20;
  dir.Write("other/src.bin", changed);
  CliRun run = Cli({"resplit", "pieces/src.log", "other/src.bin", "-o", "remade", "--all"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = Cli({"check", "remade/src.000"});
  // Status 3, as for a size mismatch: every piece passes its own check and only the whole-file
  // check fails.
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "復元後のCRCが合いません")) << run.err;
  // Restoring while deleting refuses such a set and keeps every piece.
  run = Cli({"restore", "remade/src.000", "-o", "out", "--delete"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(dir.Exists("out/src.bin"));
  EXPECT_TRUE(dir.Exists("remade/src.000"));
}

TEST_F(CliTest, ResplitOfDisguisedPiecesKeepsImageAndListName) {
  // A portable folder: the current folder holds "Vornadel.ini", so the camouflage folder
  // defaults to "camouflage" in it; sizes take units.
  dir.Write("Vornadel.ini", "");
  fs::create_directories(dir.path("camouflage"));
  dir.Write("camouflage/cover.jpg", std::string("\xFF\xD8\xFF\xE0 cover", 10));
  // Sizes take units here; --ext without a dot still gives names like src001.jpg, the second
  // piece.
  CliRun run = Cli({"split", "src.bin", "-o", "pieces", "-s", "64K-100K", "--ext", "jpg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "src001.jpg\n")) << run.out;
  const std::string second = dir.Read("pieces/src001.jpg");
  EXPECT_EQ(second.substr(0, 10), std::string("\xFF\xD8\xFF\xE0 cover", 10));

  run = Cli({"resplit", "pieces/src.log", "src.bin", "-o", "remade", "--pieces", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Resplit of piece 2 prints only its name and reproduces it with the same cover image.
  EXPECT_EQ(run.out, "src001.jpg\n");
  EXPECT_TRUE(dir.Read("remade/src001.jpg") == second);
  // The CRC32 list is named after the set, as the split named it.
  EXPECT_EQ(FilesIn(dir.path("remade")), (std::vector<std::string>{"src.crc", "src001.jpg"}));
}

// Without "Vornadel.ini" in the current folder the camouflage folder is the window's in the
// user's configuration folder: $XDG_CONFIG_HOME/vornadel/camouflage, or under ~/.config.
TEST_F(CliTest, CamouflageFolderDefaultsToTheUsersConfigurationFolder) {
  const std::string cover("\xFF\xD8\xFF\xE0 cover", 10);
  const std::string other("\xFF\xD8\xFF\xE0 other", 10);
  fs::create_directories(dir.path("camouflage"));
  dir.Write("camouflage/ignored.jpg", "not used: no Vornadel.ini here");
  fs::create_directories(dir.path("config/vornadel/camouflage"));
  dir.Write("config/vornadel/camouflage/cover.jpg", cover);
  fs::create_directories(dir.path("home/.config/vornadel/camouflage"));
  dir.Write("home/.config/vornadel/camouflage/other.jpg", other);
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string image;
  };
  // Each environment is applied over CliEnvironment's default XDG_CONFIG_HOME of cwd/.config: an
  // absolute value is used as given, a bare name removes the variable so HOME/.config is used, and
  // a relative value is passed over for HOME/.config as well.
  const Case cases[] = {
      {"XDG_CONFIG_HOME set", {"XDG_CONFIG_HOME=" + dir.path("config")}, cover},
      {"XDG_CONFIG_HOME unset", {"XDG_CONFIG_HOME", "HOME=" + dir.path("home")}, other},
      {"XDG_CONFIG_HOME relative", {"XDG_CONFIG_HOME=config", "HOME=" + dir.path("home")}, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path("pieces"));
    const CliRun run = RunCli(
        dir.folder(),
        {"split", "src.bin", "-o", "pieces", "-s", "64K-100K", "--ext", ".jpg", "--crc32", "never"},
        std::chrono::seconds(60), c.environment);
    ASSERT_EQ(run.status, 0) << run.err;
    // The second piece starts with the image from the folder that case's environment selects.
    EXPECT_EQ(dir.Read("pieces/src001.jpg").substr(0, 10), c.image);
  }
  // Nothing is created by the command line: it only reads the folder.
  EXPECT_FALSE(fs::exists(dir.path(".config")));
}

TEST_F(CliTest, ResplitRefusesASourceOfAnotherSize) {
  SplitIntoPieces();
  dir.Write("other.bin", source + "x");
  // The extra byte makes the size differ from the logged 300,000, so resplit refuses the source.
  const CliRun run = Cli({"resplit", "pieces/src.log", "other.bin", "--all"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "以前のファイルとファイルサイズが異なります")) << run.err;
}

TEST_F(CliTest, ResplitRefusesToWriteOverItsSourceOrPastTheLog) {
  SplitIntoPieces();
  // The source lies under the name of the piece to be made again; -y answers the name warning.
  fs::create_directories(dir.path("remade"));
  dir.Write("remade/src.001", source);
  // --pieces 1-2 remakes src.000 and src.001, and src.001 in remade/ is the source itself.
  CliRun run =
      Cli({"resplit", "pieces/src.log", "remade/src.001", "-o", "remade", "--pieces", "1-2", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "と同じファイルです")) << run.err;
  // A refusal up front, not a failed resplit: no resplit failure message, no new file in remade/
  // and nothing on standard output.
  EXPECT_FALSE(Contains(run.err, "再分割に失敗しました")) << run.err;
  EXPECT_TRUE(dir.Read("remade/src.001") == source);
  EXPECT_EQ(FilesIn(dir.path("remade")), std::vector<std::string>{"src.001"});
  EXPECT_EQ(run.out, "");

  // A log row that reaches past the source size of its log.
  dir.Write("bad.log",
            "DivideLog for Vornadel\r\n[FileName]\r\nsrc.bin\r\n[FileSize]\r\n300000\r\n"
            "[SplitFiles]\r\nsrc.000,1,0,200000\r\nsrc.001,2,200000,200000\r\n"
            "[FileCRC]\r\n1234\r\n");
  // The second row starts at 200,000 and holds 200,000 bytes, ending at 400,000, past the 300,000
  // in [FileSize].
  run = Cli({"resplit", "bad.log", "src.bin", "-o", "bad", "--all"});
  EXPECT_EQ(run.status, 1);
  // The error quotes the offending row in the program's own form.
  EXPECT_TRUE(Contains(run.err, "'src.001,-,2,200000,200000'")) << run.err;
  // bad/ exists but stays empty, so the first row, though within the size, was not written either.
  EXPECT_TRUE(fs::is_empty(dir.path("bad")));
}

// Without a terminal every question is refused with status 1 and leaves files as they were; -y or
// --yes answers yes.
TEST_F(CliTest, QuestionsAreRefusedWithoutATerminalUnlessYes) {
  SplitIntoPieces();
  const std::vector<std::string> before = FilesIn(dir.path("pieces"));
  const std::string first = dir.Read("pieces/src.000");
  // Splitting again over the pieces asks before replacing them.
  CliRun run = Cli({"split", "src.bin", "-o", "pieces", "-s", "64-100"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "同名ファイルがあります")) << run.err;
  EXPECT_TRUE(Contains(run.err, "pass -y (--yes)")) << run.err;
  EXPECT_TRUE(dir.Read("pieces/src.000") == first);

  // The CRC32 list question.
  run = Cli({"split", "src.bin", "-o", "asked", "-s", "100", "--crc32", "ask"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "CRC32のリストを作成しますか？")) << run.err;
  EXPECT_FALSE(dir.Exists("asked/src.crc"));
  run = Cli({"split", "src.bin", "-o", "asked", "-s", "100", "--crc32", "ask", "-y"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Exists("asked/src.crc"));

  // An existing output file.
  fs::create_directories(dir.path("out"));
  dir.Write("out/src.bin", "old");
  run = Cli({"restore", "pieces/src.000", "-o", "out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(dir.Read("out/src.bin") == "old");
  run = Cli({"restore", "pieces/src.000", "-o", "out", "--yes"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
}

TEST_F(CliTest, PasswordAnswerIsReadFromAFile) {
  // The answer file holds Japanese text with CRLF and a second line; the same file serves both the
  // split and the matching restore.
  dir.Write("answer.txt", "ひみつ\r\nsecond line\r\n");
  dir.Write("wrong.txt", "himitsu\n");
  CliRun run = Cli({"split", "src.bin", "-o", "pieces", "-s", "64-100", "--question", "合言葉は？",
                    "--answer-file", "answer.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The protected set checks as sound without its answer.
  run = Cli({"check", "pieces/src.000"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;

  run = Cli({"restore", "pieces/src.000", "-o", "wrong", "--answer-file", "wrong.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "パスワードが違います")) << run.err;

  // With no answer file and no terminal to ask on, restore refuses, names --answer-file and writes
  // nothing.
  run = Cli({"restore", "pieces/src.000", "-o", "none"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "--answer-file")) << run.err;
  EXPECT_FALSE(dir.Exists("none/src.bin"));

  run = Cli({"restore", "pieces/src.000", "-o", "out", "--answer-file", "answer.txt", "--delete"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
  // A successful restore with --delete removes the pieces.
  EXPECT_FALSE(dir.Exists("pieces/src.000"));
}

TEST_F(CliTest, RenameGivesPiecesTheirInternalNamesAndUndoes) {
  // --rename 6 with prefix x gives the pieces other names at split time, so src.000 is absent
  // until rename runs.
  SplitIntoPieces({"--rename", "6", "--rename-prefix", "x"});
  std::vector<std::string> renamed = FilesIn(dir.path("pieces"));
  ASSERT_FALSE(dir.Exists("pieces/src.000"));
  // The history name gets .rnh added, as the undo below shows.
  CliRun run = Cli({"rename", "pieces", "--history", "names"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The report opens with the folder path and a slash, then one "old > new" line per file; the log
  // is not a piece and gets "UnKnown".
  EXPECT_TRUE(Contains(run.out, dir.path("pieces") + "/\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, " > src.000\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "src.log > \"UnKnown\"\n")) << run.out;
  EXPECT_TRUE(dir.Exists("pieces/src.000"));
  EXPECT_EQ(Cli({"check", "pieces/src.000"}).status, 0);

  run = Cli({"rename", "--undo", "names.rnh"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Undo brings back exactly the names listed before the rename.
  EXPECT_EQ(FilesIn(dir.path("pieces")), renamed);
}

TEST_F(CliTest, RenameReportsFilesItCouldNotRename) {
  SplitIntoPieces();
  // A name containing the report's own " > " separator, which the run then fails to rename.
  fs::rename(dir.path("pieces/src.001"), dir.path("pieces/a > b"));
  const CliRun run = Cli({"rename", "pieces"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "a > b > \"Failed\"\n")) << run.out;
  // Pieces already under their own names are reported with the same name on both sides.
  EXPECT_TRUE(Contains(run.out, "src.002 > src.002\n")) << run.out;
  EXPECT_TRUE(Contains(run.err, "1 files could not be renamed")) << run.err;
  EXPECT_TRUE(dir.Exists("pieces/a > b"));
  // The failure leaves a gap: src.001 is not made from any other file.
  EXPECT_FALSE(dir.Exists("pieces/src.001"));
}

TEST_F(CliTest, DistributeKeepsAnIndexPageAndRefusesALinkedSubfolder) {
  fs::create_directories(dir.path("photos"));
  dir.Write("photos/a.jpg", "a");
  dir.Write("photos/index.html", "mine");
  // With --size 1 both files go into subfolder 000, which then holds a.jpg and an index.html;
  // photos/index.html keeps its contents and is named on standard error.
  CliRun run = Cli({"distribute", "photos", "--size", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "「index.html」")) << run.err;
  EXPECT_EQ(dir.Read("photos/index.html"), "mine");
  EXPECT_EQ(FilesIn(dir.path("photos/000")), (std::vector<std::string>{"a.jpg", "index.html"}));

  fs::create_directories(dir.path("outside"));
  fs::create_directories(dir.path("linked"));
  dir.Write("linked/b.jpg", "b");
  // linked/000, the first subfolder name, is a link to outside/; distribute refuses before moving
  // anything, so b.jpg stays and outside/ stays empty.
  fs::create_directory_symlink(dir.path("outside"), dir.path("linked/000"));
  run = Cli({"distribute", "linked", "--size", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "シンボリックリンク")) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(dir.Exists("linked/b.jpg"));
  EXPECT_TRUE(fs::is_empty(dir.path("outside")));
}

TEST_F(CliTest, DistributeFillsSizeLimitedSubfolders) {
  fs::create_directories(dir.path("photos"));
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    // 400 × 1024 = 409,600 bytes each: two make 819,200, which fit; three would make 1,228,800, so
    // c.jpg starts subfolder 001.
    dir.Write(std::string("photos/") + name, std::string(400 * 1024, 'p'));
  }
  const CliRun run = Cli({"distribute", "photos", "--size", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesIn(dir.path("photos/000")),
            (std::vector<std::string>{"a.jpg", "b.jpg", "index.html"}));
  EXPECT_EQ(FilesIn(dir.path("photos/001")), (std::vector<std::string>{"c.jpg", "index.html"}));
}

// Each bad command line exits with 2 and a single line on standard error naming the option or
// argument at fault; none of them creates a file.
TEST_F(CliTest, BadUsageExitsWithTwoAndNamesTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // Among them: a size with trailing letters, zero and 2G, --question and --answer-file each
  // without the other, a flag given a value, a second piece for restore, and resplit with no
  // selector or with two of --all, --pieces and --missing.
  const std::vector<Case> cases = {
      {{"frobnicate"}, "frobnicate"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"split", "src.bin", "-s", "100", "--bogus"}, "--bogus"},
      {{"split", "src.bin"}, "-s"},
      {{"split", "src.bin", "-s"}, "-s"},
      {{"split", "src.bin", "-s", "12x"}, "-s"},
      {{"split", "src.bin", "-s", "0"}, "-s"},
      {{"split", "src.bin", "-s", "2G"}, "-s"},
      {{"split", "src.bin", "-s", "100", "--crc32", "sometimes"}, "--crc32"},
      {{"split", "src.bin", "-s", "100", "--rename", "3"}, "--rename"},
      {{"split", "src.bin", "-s", "100", "--question", "q"}, "--answer-file"},
      {{"split", "src.bin", "-s", "100", "--answer-file", "a"}, "--question"},
      {{"split", "src.bin", "-s", "100", "--log-only=yes"}, "--log-only"},
      {{"split"}, "SOURCE"},
      {{"restore", "a.000", "b.000"}, "b.000"},
      {{"check", "a.000", "--delete"}, "--delete"},
      {{"resplit", "x.log", "src.bin"}, "--pieces"},
      {{"resplit", "x.log", "src.bin", "--all", "--pieces", "1"}, "--missing"},
      {{"distribute", "photos"}, "--size"},
      {{"distribute", "photos", "--size", "ten"}, "--size"},
      {{"rename", "--undo", "h.rnh", "--filter", "*.000"}, "--filter"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    SCOPED_TRACE(c.args.front() + " ... " + c.named);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
    // Exactly one newline: the usage error is one line, with no help text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // No case wrote anything: the folder still holds only src.bin.
  EXPECT_EQ(FilesIn(dir.folder()), std::vector<std::string>{"src.bin"});
}

TEST_F(CliTest, FileErrorsAndRefusalsExitWithOne) {
  // File errors and refusals use status 1, apart from the 2 of usage errors.
  CliRun run = Cli({"split", "nothing.bin", "-s", "100"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vornadel-cli: エラー: 指定されたファイルは存在しません\n");
  // An empty -n passes the parser and is refused as a missing entry.
  run = Cli({"split", "src.bin", "-s", "100", "-n", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "入力項目が足りません")) << run.err;
  run = Cli({"check", "src.bin"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "Vornadelの分割ファイルではありません")) << run.err;
  run = Cli({"resplit", "missing.log", "src.bin", "--all"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "missing.log")) << run.err;
}

// The engines' messages and the captions of the command's lines follow the environment's
// language: Japanese for ja and where no language is set, English otherwise.
TEST(CliLanguageTest, MessagesComeInTheEnvironmentsLanguage) {
  const TempDir dir;
  dir.Write("not-a-piece.000", "just some text, no header");
  // CliEnvironment first removes LANGUAGE, LC_ALL and LC_MESSAGES and sets LANG=C, so each case's
  // variables are the only language settings: LANGUAGE=en beside LANG=C.UTF-8 still gives
  // Japanese, and LC_MESSAGES=de_DE.UTF-8 outranks LANG=ja_JP.UTF-8, giving English.
  const struct {
    std::vector<std::string> environment;
    const char* not_a_piece;  // the refusal of check, with its caption
    const char* cannot_open;  // a file-system error of the general error report
  } cases[] = {
      {{"LANG=ja_JP.UTF-8"}, "エラー: Vornadelの分割ファイルではありません", "は開けません"},
      {{"LANG=C"}, "エラー: Vornadelの分割ファイルではありません", "は開けません"},
      {{"LANG=C.UTF-8", "LANGUAGE=en"},
       "エラー: Vornadelの分割ファイルではありません",
       "は開けません"},
      {{"LANG=en_US.UTF-8"}, "Error: This is not a piece made by Vornadel", "Cannot open the file"},
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=de_DE.UTF-8"},
       "Error: This is not a piece made by Vornadel",
       "Cannot open the file"},
  };
  for (const auto& c : cases) {
    // Traced by the last variable of the case, which differs among all five cases.
    SCOPED_TRACE(c.environment.back());
    CliRun run =
        RunCli(dir.folder(), {"check", "not-a-piece.000"}, std::chrono::seconds(60), c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, c.not_a_piece)) << run.err;
    // A missing history file produces the general file-system error report.
    run = RunCli(dir.folder(), {"rename", "--undo", "missing.rnh"}, std::chrono::seconds(60),
                 c.environment);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(Contains(run.err, c.cannot_open)) << run.err;
    // The command's own lines and its help are English in every language.
    run = RunCli(dir.folder(), {"frobnicate"}, std::chrono::seconds(60), c.environment);
    EXPECT_TRUE(Contains(run.err, "unknown command 'frobnicate'")) << run.err;
  }
}

// Each command's help goes to standard output with status 0; the general help names resplit and
// contains 130, --version starts with the program name, and no arguments at all is a usage error
// with status 2.
TEST(CliHelpTest, HelpAndVersion) {
  const TempDir dir;
  for (const std::string command :
       {"split", "restore", "check", "resplit", "rename", "distribute"}) {
    const CliRun run = RunCli(dir.folder(), {command, "--help"});
    SCOPED_TRACE(command);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.out, "Usage: vornadel-cli " + command)) << run.out;
    EXPECT_TRUE(Contains(run.out, "Example")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Exit status")) << run.out;
  }
  CliRun run = RunCli(dir.folder(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Contains(run.out, "resplit")) << run.out;
  EXPECT_TRUE(Contains(run.out, "130")) << run.out;
  run = RunCli(dir.folder(), {"--version"});
  EXPECT_EQ(run.status, 0);
  // rfind from position 0 can only match at the start, so this is a prefix test.
  EXPECT_TRUE(run.out.rfind("vornadel-cli ", 0) == 0) << run.out;
  run = RunCli(dir.folder(), {});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace vornadel
