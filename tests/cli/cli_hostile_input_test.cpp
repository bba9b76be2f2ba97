// vornadel-cli fed crafted inputs: special files where files are expected, control characters
// and overlong texts in names, logs and histories. Every run must end on its own with a clear
// message and leave nothing behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "engines/restore_fixture.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::Contains;
using testing::FilesIn;
using testing::RunCli;
using testing::TempDir;

void MakeFifo(const std::string& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A source "src.bin" of 5,000 bytes split into set/ (pieces of 1 KB: src.000 to src.004) with its
// divide log set/src.log.
class CliHostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    dir.Write("src.bin", bytes);
    const CliRun split = Cli({"split", "src.bin", "-o", "set", "-s", "1", "--crc32", "never"});
    ASSERT_EQ(split.status, 0) << split.err;
    fs::create_directories(dir.path("out"));
  }
  CliRun Cli(const std::vector<std::string>& args) const {
    return RunCli(dir.folder(), args, std::chrono::seconds(20));
  }
  // The divide log with its lines before "[SplitFiles]" replaced by head.
  void WriteLog(const std::string& name, const std::string& head) const {
    std::string log = dir.Read("set/src.log");
    log.replace(0, log.find("[SplitFiles]"), head);
    dir.Write(name, log);
  }

  TempDir dir;
};

TEST_F(CliHostileInputTest, SpecialFilesAreRefusedWithoutBlocking) {
  struct Case {
    const char* what;
    std::string fifo;  // made a FIFO before the run
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"first piece of check",
       "set/src.000",
       {"check", "set/src.000"},
       "は通常のファイルではありません"},
      {"later piece of check",
       "set/src.002",
       {"check", "set/src.000"},
       "は通常のファイルではありません"},
      {"later piece of restore",
       "set/src.003",
       {"restore", "set/src.000", "-o", "out"},
       "は通常のファイルではありません"},
      {"divide log",
       "set/src.log",
       {"resplit", "set/src.log", "src.bin", "--all", "-o", "out"},
       "は通常のファイルではありません"},
      {"missing list",
       "list.err",
       {"resplit", "set/src.log", "src.bin", "--missing", "list.err", "-o", "out"},
       "は通常のファイルではありません"},
      {"re-split output",
       "out/src.001",
       {"resplit", "set/src.log", "src.bin", "--all", "-o", "out", "-y"},
       "は通常のファイルではありません (FIFO やデバイス)。再分割を中止しました"},
      {"split output",
       "out/src.002",
       {"split", "src.bin", "-o", "out", "-s", "1", "-y"},
       "通常のファイルではないもの (FIFO やデバイス) があるため書き込めません"},
      {"rename history",
       "undo.rnh",
       {"rename", "--undo", "undo.rnh"},
       "は通常のファイルではありません"},
      {"answer file",
       "answer.txt",
       {"split", "src.bin", "-o", "out", "-s", "1", "--question", "q", "--answer-file",
        "answer.txt"},
       "は通常のファイルではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path("set"));
    fs::remove_all(dir.path("out"));
    fs::create_directories(dir.path("out"));
    ASSERT_EQ(Cli({"split", "src.bin", "-o", "set", "-s", "1", "--crc32", "never"}).status, 0);
    MakeFifo(dir.path(c.fifo));
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    // Nothing was written: the output folder holds at most the FIFO itself.
    const std::vector<std::string> left = FilesIn(dir.path("out"));
    EXPECT_TRUE(left.empty() ||
                left == std::vector<std::string>{fs::path(c.fifo).filename().string()})
        << left.size();
  }
}

TEST_F(CliHostileInputTest, ControlCharactersInNamesAreShownEscaped) {
  // A history whose names hold an escape sequence, a lone LF (which stays inside a line), a NUL
  // and a DEL; undone in a folder where none of the files exists, so that each line shows its
  // name.
  fs::create_directories(dir.path("folder"));
  dir.Write("undo.rnh", dir.path("folder/") + "\r\n" + "a.000 > c\x1b]0;title\x07.000\r\n" +
                            "x.000 > line\nbreak.000\r\n" +
                            std::string("y.000 > nul\0.000\r\n", 18) + "z.000 > del\x7f.000\r\n");
  const CliRun run = Cli({"rename", "--undo", "undo.rnh"});
  EXPECT_EQ(run.out, dir.path("folder/") + "\n" +
                         "c\\x1b]0;title\\x07.000 > \"Not Found\"\n"
                         "line\\nbreak.000 > \"Not Found\"\n"
                         "nul\\x00.000 > \"Not Found\"\n"
                         "del\\x7f.000 > \"Not Found\"\n");
  // A folder line that is not code page 932: the error line quotes it escaped, on one line.
  dir.Write("bad.rnh", "\x1b[31mred\xff\r\nx > y\r\n");
  const CliRun bad = Cli({"rename", "--undo", "bad.rnh"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(Contains(bad.out + bad.err, "\x1b")) << bad.err;
  EXPECT_TRUE(Contains(bad.err, "\\x1b[31mred")) << bad.err;
  EXPECT_TRUE(Contains(bad.err, "シフトJISとして読めません")) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST_F(CliHostileInputTest, ARestoredNameWithAControlCharacterIsPrintedEscaped) {
  // A set from elsewhere whose headers name the source "s<ESC>[Kbin" (same length as "src.bin",
  // so only the name changes): the restore and the resume print the path escaped.
  for (int i = 0; i <= 4; ++i) {
    const std::string piece = "set/src.00" + std::to_string(i);
    std::string bytes = dir.Read(piece);
    const size_t at = bytes.find("src.bin");
    ASSERT_NE(at, std::string::npos) << piece;
    bytes.replace(at, 7, "s\x1b[Kbin");
    dir.Write(piece, bytes);
  }
  const std::string escaped = "s\\x1b[Kbin\n";
  const CliRun restore = Cli({"restore", "set/src.000", "-o", "out"});
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out, dir.path("out/") + escaped);
  EXPECT_EQ(dir.Read("out/s\x1b[Kbin"), dir.Read("src.bin"));

  // As if a restore while deleting had stopped after two pieces, synced and deleted.
  fs::resize_file(dir.path("out/s\x1b[Kbin"), 2048);
  testing::WriteInterruptedRestoreRecord(
      dir.path("out/s\x1b[Kbin"), testing::ReadFirstHeader(dir.path("set/src.002")), 2048, 3);
  fs::remove(dir.path("set/src.000"));
  fs::remove(dir.path("set/src.001"));
  const CliRun resume = Cli({"restore", "set/src.002", "--resume", "-o", "out"});
  ASSERT_EQ(resume.status, 0) << resume.err;
  EXPECT_EQ(resume.out, dir.path("out/") + escaped);
  EXPECT_EQ(dir.Read("out/s\x1b[Kbin"), dir.Read("src.bin"));
}

TEST_F(CliHostileInputTest, ASourceNameWithAControlCharacterIsRefusedBeforeAnythingIsWritten) {
  for (const std::string name : {"bad\x1b[2J.bin", "two\nlines.bin", "tab\there.bin"}) {
    SCOPED_TRACE(name);
    dir.Write(name, "payload");
    const CliRun run = Cli({"split", name, "-o", "out", "-s", "1", "-y"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "制御文字")) << run.err;
    EXPECT_FALSE(Contains(run.err, "\x1b")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(FilesIn(dir.path("out")).empty());
    fs::remove(dir.path(name));
  }
  // A base name is checked the same way. A line break of a name quoted in a message shows as
  // its picture, apart from the message's own line breaks.
  const CliRun run = Cli({"split", "src.bin", "-o", "out", "-s", "1", "-n", "b\ra", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "'b␍a' は使えません")) << run.err;
  EXPECT_TRUE(FilesIn(dir.path("out")).empty());
}

TEST_F(CliHostileInputTest, OverlongTextsInALogGiveShortClearMessages) {
  struct Case {
    const char* what;
    std::string head;  // the log's lines before "[SplitFiles]"
    std::vector<std::string> message_parts;
  } cases[] = {
      {"a number of 300,000 digits",
       "DivideLog for Vornadel\r\n[FileName]\r\nsrc.bin\r\n[FileSize]\r\n" +
           std::string(300'000, '9') + "\r\n",
       {"は整数ではありません", "…（全 300,000 バイト）"}},
      {"a question of 100,000 bytes",
       "DivideLog for Vornadel\r\n[FileName]\r\nsrc.bin\r\n[FileSize]\r\n5000\r\n[Question]\r\n" +
           std::string(100'000, 'Q') + "\r\n[Answer]\r\nanswer\r\n",
       {"分割ログの問題または回答が長すぎます（255 バイトまで）。再分割を中止しました"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLog("crafted.log", c.head);
    const CliRun run = Cli({"resplit", "crafted.log", "src.bin", "--all", "-o", "out", "-y"});
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.err.size(), 1000u);
    for (const std::string& part : c.message_parts) {
      EXPECT_TRUE(Contains(run.err, part)) << run.err.substr(0, 1000);
    }
    EXPECT_TRUE(FilesIn(dir.path("out")).empty());
  }
}

TEST_F(CliHostileInputTest, AMissingListThatNamesMoreThanASetIsRefused) {
  std::string ranges;
  for (int i = 0; i < 20000; ++i) ranges += "q000-z99 ";
  dir.Write("list.txt", ranges + "src.001\r\n");
  const auto start = std::chrono::steady_clock::now();
  const CliRun run =
      Cli({"resplit", "set/src.log", "src.bin", "--missing", "list.txt", "-o", "out", "-y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "リストのファイル名が多すぎます")) << run.err;
  EXPECT_TRUE(FilesIn(dir.path("out")).empty());
  // Generous, for a loaded machine and a sanitizer build; it once took more than a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

}  // namespace
}  // namespace vornadel
