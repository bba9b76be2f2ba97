#include "format/divide_log.h"

#include <gtest/gtest.h>

#include "common/fs_error.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

TEST(DivideLogWriter, ThreePiecesWithoutQuestion) {
  testing::TempDir dir;
  {
    DivideLogWriter log(dir.path("movie.log"), "movie.avi", 2500000, "", "");
    log.AddRow("movie.000", 1, 0, 1000000);
    log.AddRow("movie.001", 2, 1000000, 1000000);
    log.AddRow("movie.002", 3, 2000000, 500000);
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
  const std::string question = "\x8e\xbf\x96\xe2";  // code page 932 bytes, kept as they are
  {
    DivideLogWriter log(dir.path("big.log"), "big.iso", 5000000000, question, "ans");
    log.AddRow("big.000 > k3f9q.000", 1, 0, 4000000000);
    log.AddRow("big.001 > zz81a.001", 2, 4000000000, 1000000000);
    log.Finish(0xBEEF);
  }
  EXPECT_EQ(
      dir.Read("big.log"),
      "DivideLog for Vornadel\r\n[FileName]\r\nbig.iso\r\n[FileSize]\r\n5000000000\r\n"
      "[Question]\r\n" +
          question +
          "\r\n[Answer]\r\nans\r\n[SplitFiles]\r\n"
          "big.000 > k3f9q.000,1,0,4000000000\r\nbig.001 > zz81a.001,2,4000000000,1000000000\r\n"
          "[FileCRC]\r\nBEEF\r\n");
}

TEST(DivideLogWriter, StoppedSplitEndsWithTheLastRow) {
  testing::TempDir dir;
  {
    DivideLogWriter log(dir.path("s.log"), "s.bin", 10, "", "");
    log.AddRow("s.000", 1, 0, 4);
  }  // closed by the destructor without "[FileCRC]"
  EXPECT_EQ(dir.Read("s.log"),
            "DivideLog for Vornadel\r\n[FileName]\r\ns.bin\r\n[FileSize]\r\n10\r\n[SplitFiles]\r\n"
            "s.000,1,0,4\r\n");
}

TEST(DivideLogWriter, UnwritableFolderIsAFileError) {
  testing::TempDir dir;
  EXPECT_THROW(DivideLogWriter(dir.path("missing/x.log"), "a", 1, "", ""), FsError);
}

}  // namespace
}  // namespace vornadel
