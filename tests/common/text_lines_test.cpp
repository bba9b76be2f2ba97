#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/fs_error.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using Lines = std::vector<std::string>;
using vornadel::testing::TempDir;

TEST(LineReader, LineEndRules) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"abc\r\n", {"abc"}},
      {"abc\r\ndef", {"abc", "def"}},
      {"abc\rdef\r", {"abc", "def"}},  // a CR alone ends a line
      {"a\nb\r\nc", {"a\nb", "c"}},    // a lone LF stays in the line
      {"\n", {"\n"}},
      {"a\r\n\nb\r\n", {"a", "\nb"}},  // only one LF after a CR is skipped
      {"\r\n\r\n", {"", ""}},
      {"\r\r", {"", ""}},
      {"a\r\n\r\n", {"a", ""}},
      {"abc\x1A"
       "def\r\n",
       {"abc"}},  // 0x1A ends the file
      {"abc\r\n\x1A\r\nxyz", {"abc"}},
      {"\x1A"
       "abc",
       {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"\x83\x5C\r\n", {"\x83\x5C"}},  // bytes pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes;
}

TEST(LineReader, StaysAtTheEnd) {
  LineReader reader("x\r\n");
  std::string line;
  EXPECT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "x");
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
}

TEST(LineWriter, WritesCrLfAfterEveryLine) {
  TempDir dir;
  {
    LineWriter writer(dir.path("out.txt"));
    writer.WriteLine("[Header]");
    writer.WriteLine("");
    writer.WriteLine("\x95\x5C");
    writer.Close();
  }
  EXPECT_EQ(dir.Read("out.txt"), "[Header]\r\n\r\n\x95\x5C\r\n");
}

TEST(LineWriter, ReplacesAFileAndFlushesLargeOutput) {
  TempDir dir;
  dir.Write("out.txt", "old content that is longer");
  LineWriter writer(dir.path("out.txt"));
  EXPECT_EQ(dir.Read("out.txt"), "");  // created on construction
  const std::string line(1000, 'x');
  for (int i = 0; i < 200; ++i) writer.WriteLine(line);
  writer.Close();
  const std::string bytes = dir.Read("out.txt");
  EXPECT_EQ(bytes.size(), 200u * 1002u);
  EXPECT_EQ(SplitLines(bytes), Lines(200, line));
}

TEST(LineWriter, DestructorWritesWhatIsBuffered) {
  TempDir dir;
  { LineWriter(dir.path("d.txt")).WriteLine("kept"); }
  EXPECT_EQ(dir.Read("d.txt"), "kept\r\n");
}

TEST(LineWriter, DiskFullIsReported) {
  TempDir dir;
  File::SetWriteFaultForTesting([](const std::string&, uint64_t, size_t) { return ENOSPC; });
  std::string text;
  {
    LineWriter writer(dir.path("f.txt"));
    writer.WriteLine("a");
    try {
      writer.Close();
    } catch (const FsError& e) {
      text = e.what();
    }
  }
  File::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(text, "ディスクがいっぱいです");
}

TEST(TextLines, WholeFileHelpers) {
  TempDir dir;
  WriteTextLines(dir.path("t.txt"), {"one", "", "three"});
  EXPECT_EQ(dir.Read("t.txt"), "one\r\n\r\nthree\r\n");
  EXPECT_EQ(ReadTextLines(dir.path("t.txt")), (Lines{"one", "", "three"}));
  EXPECT_EQ(JoinLinesCrLf({}), "");
  EXPECT_THROW(ReadTextLines(dir.path("missing.txt")), FsError);
}

}  // namespace
}  // namespace vornadel
