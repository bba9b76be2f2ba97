#include "format/divide_log.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "common/file.h"
#include "common/fs_error.h"
#include "support/cp932_literal.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

TEST(DivideLogWriter, ThreePiecesWithoutQuestion) {
  testing::TempDir dir;
  {
    DivideLogWriter log(dir.path("movie.log"), "movie.avi"_cp, 2500000, ""_cp, ""_cp);
    log.AddRow("movie.000"_cp, 1, 0, 1000000);
    log.AddRow("movie.001"_cp, 2, 1000000, 1000000);
    log.AddRow("movie.002"_cp, 3, 2000000, 500000);
    log.Finish(0x00AF);
    log.Close();
  }
  EXPECT_EQ(dir.Read("movie.log"),
            "DivideLog for Vornadel\r\n[FileName]\r\nmovie.avi\r\n[FileSize]\r\n2500000\r\n"
            "[SplitFiles]\r\nmovie.000,1,0,1000000\r\nmovie.001,2,1000000,1000000\r\n"
            "movie.002,3,2000000,500000\r\n[FileCRC]\r\n00AF\r\n");
}

TEST(DivideLogWriter, QuestionBlockRenamedRowsAndLargeSizes) {
  testing::TempDir dir;
  const Cp932String question = "\x8e\xbf\x96\xe2"_cp;  // code page 932 bytes, kept as they are
  {
    DivideLogWriter log(dir.path("big.log"), "big.iso"_cp, 5000000000, question, "ans"_cp);
    log.AddRow("big.000 > k3f9q.000"_cp, 1, 0, 4000000000);
    log.AddRow("big.001 > zz81a.001"_cp, 2, 4000000000, 1000000000);
    log.Finish(0xBEEF);
  }
  EXPECT_EQ(
      dir.Read("big.log"),
      "DivideLog for Vornadel\r\n[FileName]\r\nbig.iso\r\n[FileSize]\r\n5000000000\r\n"
      "[Question]\r\n" +
          question.bytes() +
          "\r\n[Answer]\r\nans\r\n[SplitFiles]\r\n"
          "big.000 > k3f9q.000,1,0,4000000000\r\nbig.001 > zz81a.001,2,4000000000,1000000000\r\n"
          "[FileCRC]\r\nBEEF\r\n");
}

TEST(DivideLogWriter, StoppedSplitEndsWithTheLastRow) {
  testing::TempDir dir;
  {
    DivideLogWriter log(dir.path("s.log"), "s.bin"_cp, 10, ""_cp, ""_cp);
    log.AddRow("s.000"_cp, 1, 0, 4);
  }  // closed by the destructor without "[FileCRC]"
  EXPECT_EQ(dir.Read("s.log"),
            "DivideLog for Vornadel\r\n[FileName]\r\ns.bin\r\n[FileSize]\r\n10\r\n[SplitFiles]\r\n"
            "s.000,1,0,4\r\n");
}

constexpr const char* kOpening =
    "DivideLog for Vornadel\r\n[FileName]\r\ns.bin\r\n[FileSize]\r\n10\r\n[SplitFiles]\r\n";

// Nothing waits in a buffer: what a killed run wrote is in the file.
TEST(DivideLogWriter, EveryCallIsInTheFileWhenItReturns) {
  testing::TempDir dir;
  DivideLogWriter log(dir.path("s.log"), "s.bin"_cp, 10, ""_cp, ""_cp);
  EXPECT_EQ(dir.Read("s.log"), kOpening);
  log.AddRow("s.000"_cp, 1, 0, 4);
  EXPECT_EQ(dir.Read("s.log"), std::string(kOpening) + "s.000,1,0,4\r\n");
  log.Finish(0x1234);
  EXPECT_EQ(dir.Read("s.log"), std::string(kOpening) + "s.000,1,0,4\r\n[FileCRC]\r\n1234\r\n");
}

// A row that the disk takes only in part (here: the file size limit, which makes write() store
// what fits and then fail) is cut back: the log ends with its last complete line.
TEST(DivideLogWriter, ARowCutShortByTheDiskIsTakenBackWhole) {
  testing::TempDir dir;
  const std::string path = dir.path("s.log");
  DivideLogWriter log(path, "s.bin"_cp, 10, ""_cp, ""_cp);
  log.AddRow("s.000"_cp, 1, 0, 4);
  const std::string before = dir.Read("s.log");

  struct sigaction ignore = {}, old_action = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old_action);
  struct rlimit old_limit = {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = before.size() + 5;  // "s.001" fits, the rest of the row does not
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string text;
  int error_number = 0;
  try {
    log.AddRow("s.001"_cp, 2, 4, 6);
  } catch (const FsError& e) {
    text = e.what();
    error_number = e.error_number();
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &old_action, nullptr);

  EXPECT_EQ(error_number, EFBIG);
  EXPECT_EQ(text, "ファイル " + path + " の書き込み中: " + ErrnoText(EFBIG) +
                      "。分割ログには書き終えた行までが残っています");
  EXPECT_EQ(dir.Read("s.log"), before);
}

// A log that did not get its opening lines describes nothing and is removed.
TEST(DivideLogWriter, OpeningLinesThatCannotBeWrittenLeaveNoLog) {
  testing::TempDir dir;
  const std::string path = dir.path("s.log");
  File::SetWriteFaultForTesting([](const std::string&, uint64_t, size_t) { return ENOSPC; });
  std::string text;
  try {
    DivideLogWriter log(path, "s.bin"_cp, 10, ""_cp, ""_cp);
  } catch (const FsError& e) {
    text = e.what();
  }
  File::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(text, "ファイル " + path +
                      " の書き込み中: ディスクがいっぱいです。書きかけのファイルは削除しました");
  EXPECT_FALSE(dir.Exists("s.log"));
}

TEST(DivideLogWriter, UnwritableFolderIsAFileError) {
  testing::TempDir dir;
  EXPECT_THROW(DivideLogWriter(dir.path("missing/x.log"), "a"_cp, 1, ""_cp, ""_cp), FsError);
}

}  // namespace
}  // namespace vornadel
