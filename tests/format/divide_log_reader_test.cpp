/*
 * Tests reading the split log: ParseDivideLog needs an exact first line, then fills file info from
 * bracketed sections and turns each [SplitFiles] line into a row via ParseSplitFilesLine,
 * reporting loaded, not a log, or failed with the rows read so far. LoadDivideLog reads the same
 * from a file and adds a target-drive free-space line. The last tests check that it reads what
 * DivideLogWriter writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp932.h"
#include "format/divide_log.h"
#include "format/divide_log_reader.h"
#include "support/cp932_literal.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

// Ends every line, the last one too, with CR LF, the only break the reader splits on.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Converts a UTF-8 literal to code page 932 bytes, throwing if it cannot.
std::string Sjis(const std::string& utf8) {
  return Cp932FromUtf8OrThrow(utf8);
}

void ExpectRow(const LogRow& row, const std::string& name, const std::string& changed,
               const std::string& details) {
  EXPECT_EQ(row.piece_name.bytes(), name);
  EXPECT_EQ(row.changed_name.bytes(), changed);
  EXPECT_EQ(row.details.bytes(), details);
}

TEST(LogLoaderTest, CompleteLogGivesInfoAndRowsInLogOrder) {
  const LogLoadResult r = ParseDivideLog(
      CrLf({"DivideLog for Vornadel", "[FileName]", "movie.avi", "[FileSize]", "2500000",
            "[SplitFiles]", "movie.000,1,0,1000000", "movie.001,2,1000000,1000000",
            "movie.002,3,2000000,500000", "[FileCRC]", "00AF"}));
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(r.info.FileName.bytes(), "movie.avi");
  EXPECT_EQ(r.info.FileSize, 2500000);
  EXPECT_EQ(r.info.FileCRC, 0x00AF);
  // Missing [Question] and [Answer] sections leave both empty.
  EXPECT_EQ(r.info.Question.bytes(), "");
  EXPECT_EQ(r.info.Answer.bytes(), "");
  ASSERT_EQ(r.rows.size(), 3u);
  // A row without " > " gets "-" as its changed name and keeps the numbers after the first comma
  // as details.
  ExpectRow(r.rows[0], "movie.000", "-", "1,0,1000000");
  ExpectRow(r.rows[1], "movie.001", "-", "2,1000000,1000000");
  ExpectRow(r.rows[2], "movie.002", "-", "3,2000000,500000");
}

TEST(LogLoaderTest, QuestionAnswerRenamedRowsAndDoubleByteNames) {
  // "ソ" is 0x83 0x5C: its second byte is the code of "\"; the name stays whole.
  const std::string so = Sjis("ソ");
  ASSERT_EQ(so, "\x83\x5C");
  const LogLoadResult r = ParseDivideLog(
      CrLf({"DivideLog for Vornadel", "[FileName]", Sjis("映像.avi"), "[FileSize]", "5000000000",
            "[Question]", Sjis("好きな色は？"), "[Answer]", Sjis("青"), "[SplitFiles]",
            "movie" + so + "000.jpg > k3f9q.000,1,0,300",
            "movie" + so + "001.jpg > " + so + "x.001,2,300,200", "[FileCRC]", "1a2b"}));
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(r.info.FileName.bytes(), Sjis("映像.avi"));
  // 5,000,000,000 is beyond 32 bits, so the size is read as a 64-bit number.
  EXPECT_EQ(r.info.FileSize, 5000000000LL);
  EXPECT_EQ(r.info.Question.bytes(), Sjis("好きな色は？"));
  EXPECT_EQ(r.info.Answer.bytes(), Sjis("青"));
  EXPECT_EQ(r.info.FileCRC, 0x1A2B);
  ASSERT_EQ(r.rows.size(), 2u);
  ExpectRow(r.rows[0], "movie" + so + "000.jpg", "k3f9q.000", "1,0,300");
  ExpectRow(r.rows[1], "movie" + so + "001.jpg", so + "x.001", "2,300,200");
}

TEST(LogLoaderTest, SplitFilesLineForms) {
  struct Case {
    std::string line, name, changed, details;
  } cases[] = {
      {"movie.003 > x7q2.003,4,300,100", "movie.003", "x7q2.003", "4,300,100"},
      {"movie.003,4,300,100", "movie.003", "-", "4,300,100"},
      // No ",": empty piece name, "-", the whole line as details.
      {"garbage line", "", "-", "garbage line"},
      {"", "", "-", ""},
      // " > " without ",": the changed name is empty and the rest stays as details.
      {"a.000 > b.000", "a.000", "", "b.000"},
      // Only the first " > " splits.
      {"a > b > c,1,0,5", "a", "b > c", "1,0,5"},
      {",1,0,5", "", "-", "1,0,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ExpectRow(ParseSplitFilesLine(Cp932String(c.line)), c.name, c.changed, c.details);
  }
}

TEST(LogLoaderTest, TruncatedLogKeepsRowsAndLeavesCrcZero) {
  // A split that stopped early: no "[FileCRC]".
  const LogLoadResult r =
      ParseDivideLog(CrLf({"DivideLog for Vornadel", "[FileName]", "a.bin", "[FileSize]", "30",
                           "[SplitFiles]", "a.000,1,0,10", "a.001,2,10,10"}));
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  // With no [FileCRC] section the CRC stays 0 and the result still counts as loaded.
  EXPECT_EQ(r.info.FileCRC, 0);
  EXPECT_EQ(r.rows.size(), 2u);
}

TEST(LogLoaderTest, SectionsInAnyOrderRepeatedAndLastLineCounts) {
  // Lines before the first section are ignored, a section may come more than once, [SplitFiles]
  // rows add up across its occurrences, and for [FileName] the last line read wins.
  const LogLoadResult r =
      ParseDivideLog(CrLf({"DivideLog for Vornadel", "ignored before any section", "[SplitFiles]",
                           "a.000,1,0,10", "[FileName]", "first.bin", "second.bin", "[SplitFiles]",
                           "a.001,2,10,10", "[FileCRC]", "00ff", "[FileSize]", "20"}));
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(r.info.FileName.bytes(), "second.bin");
  EXPECT_EQ(r.info.FileSize, 20);
  EXPECT_EQ(r.info.FileCRC, 0x00FF);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[1].piece_name.bytes(), "a.001");
}

TEST(LogLoaderTest, FirstLineMustMatchExactly) {
  // The first line must match byte for byte: a trailing space or other letter case fails, and so
  // does an empty text; nothing at all is filled in.
  for (const std::string& text : std::vector<std::string>{
           CrLf({"DivideLog for Vornadel ", "[FileName]", "a"}),
           CrLf({"dividelog for vornadel", "[FileName]", "a"}),
           // A lone LF stays part of the line, so this first line is the whole text.
           std::string("DivideLog for Vornadel\n[FileName]\na\n"),
           std::string(),
       }) {
    const LogLoadResult r = ParseDivideLog(text);
    EXPECT_EQ(r.outcome, LogLoadOutcome::kNotALog);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_TRUE(r.info.FileName.empty());
  }
}

TEST(LogLoaderTest, EndOfFileByteEndsTheLog) {
  // Reading stops at the 0x1A byte, so the row after it is not read.
  const LogLoadResult r =
      ParseDivideLog(CrLf({"DivideLog for Vornadel", "[SplitFiles]", "a.000,1,0,10"}) + "\x1A" +
                     CrLf({"a.001,2,10,10"}));
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(r.rows.size(), 1u);
}

TEST(LogLoaderTest, CrcLineIsHexCutToSixteenBits) {
  struct Case {
    std::string line;
    uint16_t crc;
  } cases[] = {{"00AF", 0x00AF},  {"00ff", 0x00FF},     {"1A2B", 0x1A2B},
               {"12345", 0x2345}, {"FFFFFFFF", 0xFFFF}, {"000000000001", 0x0001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const LogLoadResult r = ParseDivideLog(CrLf({"DivideLog for Vornadel", "[FileCRC]", c.line}));
    ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
    EXPECT_EQ(r.info.FileCRC, c.crc);
  }
}

TEST(LogLoaderTest, BadNumberStopsReadingAndKeepsWhatWasRead) {
  struct Case {
    std::string section, line, error;
  } cases[] = {
      {"[FileSize]", "12a", "'12a' は整数ではありません"},
      {"[FileSize]", "", "'' は整数ではありません"},
      {"[FileSize]", "1,000", "'1,000' は整数ではありません"},
      {"[FileSize]", "99999999999999999999", "'99999999999999999999' は整数ではありません"},
      {"[FileCRC]", "xyz", "'$xyz' は整数ではありません"},
      {"[FileCRC]", "", "'$' は整数ではありません"},
      {"[FileCRC]", "100000000", "'$100000000' は整数ではありません"},
  };
  // A size with a letter, a comma, no digits or past the 64-bit range fails, and so does a CRC
  // that is empty, not hex or over 32 bits ("100000000" is 2^32); the error text quotes the line,
  // with "$" before a CRC line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section + " " + c.line);
    const LogLoadResult r =
        ParseDivideLog(CrLf({"DivideLog for Vornadel", "[FileName]", "a.bin", "[SplitFiles]",
                             "a.000,1,0,10", c.section, c.line, "[SplitFiles]", "a.001,2,10,10"}));
    EXPECT_EQ(r.outcome, LogLoadOutcome::kFailed);
    EXPECT_EQ(r.error_text, c.error);
    // What came before the bad line, the file name and the first row, is kept.
    EXPECT_EQ(r.info.FileName.bytes(), "a.bin");
    ASSERT_EQ(r.rows.size(), 1u);  // the row after the bad line is not read
    EXPECT_EQ(r.rows[0].piece_name.bytes(), "a.000");
  }
}

TEST(LogLoaderTest, LoadFromFileAndFreeSpaceLine) {
  testing::TempDir dir;
  dir.Write("set.log", CrLf({"DivideLog for Vornadel", "[FileName]", "a.bin", "[FileSize]", "10",
                             "[SplitFiles]", "a.000,1,0,10", "[FileCRC]", "ABCD"}));
  const LogLoadResult r = LoadDivideLog(dir.path("set.log"), dir.folder() + "not/there/");
  ASSERT_EQ(r.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(r.info.FileCRC, 0xABCD);
  ASSERT_EQ(r.rows.size(), 1u);
  ASSERT_TRUE(r.free_space_text.has_value());
  EXPECT_EQ(r.free_space_text->rfind("TargetDriveFree : ", 0), 0u);
  EXPECT_NE(*r.free_space_text, "TargetDriveFree : ??? Bytes");
  EXPECT_EQ(TargetDriveFreeText(""), "TargetDriveFree : ??? Bytes");
}

TEST(LogLoaderTest, ReadsWhatTheSplitWrites) {
  testing::TempDir dir;
  {
    DivideLogWriter writer(dir.path("full.log"), Cp932String(Sjis("映像.avi")), 5000000000LL,
                           Cp932String(Sjis("色？")), Cp932String(Sjis("青")));
    // Offsets and sizes of 3,000,000,000 pass 32 bits, so the round trip checks that they are
    // written and read in full.
    writer.AddRow("movie000.jpg > k3f9q.jpg"_cp, 1, 0, 3000000000LL);
    writer.AddRow("movie001.jpg > ab12x.jpg"_cp, 2, 3000000000LL, 2000000000LL);
    writer.Finish(0x00AF);
    writer.Close();
  }
  {
    // A split that stopped early: the log ends with its last row.
    DivideLogWriter writer(dir.path("cut.log"), "a.bin"_cp, 20, Cp932String(), Cp932String());
    writer.AddRow("a.000"_cp, 1, 0, 10);
    // Close without Finish leaves no [FileCRC] section, which reads back as CRC 0.
    writer.Close();
  }
  const LogLoadResult full = LoadDivideLog(dir.path("full.log"), "");
  ASSERT_EQ(full.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(full.info.FileName.bytes(), Sjis("映像.avi"));
  EXPECT_EQ(full.info.FileSize, 5000000000LL);
  EXPECT_EQ(full.info.Question.bytes(), Sjis("色？"));
  EXPECT_EQ(full.info.Answer.bytes(), Sjis("青"));
  EXPECT_EQ(full.info.FileCRC, 0x00AF);
  ASSERT_EQ(full.rows.size(), 2u);
  ExpectRow(full.rows[0], "movie000.jpg", "k3f9q.jpg", "1,0,3000000000");
  ExpectRow(full.rows[1], "movie001.jpg", "ab12x.jpg", "2,3000000000,2000000000");

  const LogLoadResult cut = LoadDivideLog(dir.path("cut.log"), "");
  ASSERT_EQ(cut.outcome, LogLoadOutcome::kLoaded);
  EXPECT_EQ(cut.info.Question.bytes(), "");
  EXPECT_EQ(cut.info.FileCRC, 0);
  ASSERT_EQ(cut.rows.size(), 1u);
  // A row added without " > " reads back with "-" as its changed name.
  ExpectRow(cut.rows[0], "a.000", "-", "1,0,10");
}

TEST(LogLoaderTest, MissingPathChangesNothingAndForeignFileIsNotALog) {
  testing::TempDir dir;
  // A missing path, an empty path and a folder all count as no file.
  EXPECT_EQ(LoadDivideLog(dir.path("none.log"), "").outcome, LogLoadOutcome::kNoFile);
  EXPECT_EQ(LoadDivideLog("", "").outcome, LogLoadOutcome::kNoFile);
  EXPECT_EQ(LoadDivideLog(dir.folder(), "").outcome, LogLoadOutcome::kNoFile);  // a folder
  // A large file that is not a log is refused from its first line.
  dir.Write("movie.avi", std::string(1 << 20, 'x'));
  // With no CR LF in its megabyte, the whole file is one first line that does not match, and no
  // free-space line is produced.
  const LogLoadResult r = LoadDivideLog(dir.path("movie.avi"), "");
  EXPECT_EQ(r.outcome, LogLoadOutcome::kNotALog);
  EXPECT_FALSE(r.free_space_text.has_value());
}

}  // namespace
}  // namespace vornadel
