/*
 * Tests splitting CP932 bytes into lines: CR LF and a lone CR end a line, a lone LF stays inside
 * it, 0x1A ends the text, and all other bytes pass unchanged. LineReader hands out lines one at a
 * time, and the file helpers write lines joined by CR LF and read them back, throwing FsError for
 * a missing file.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include "common/fs_error.h"
#include "support/cp932_literal.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using Lines = std::vector<std::string>;
using vornadel::testing::LineBytes;
using vornadel::testing::TempDir;

// After a CR at most one LF is skipped, so a second LF starts the next line; a final line end adds
// no empty line, but two in a row give an empty one between.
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
  for (const auto& c : cases) EXPECT_EQ(LineBytes(SplitLines(c.bytes)), c.lines) << c.bytes;
}

// Once the text is used up, Next keeps returning false instead of starting over.
TEST(LineReader, StaysAtTheEnd) {
  LineReader reader("x\r\n");
  Cp932String line;
  EXPECT_TRUE(reader.Next(line));
  EXPECT_EQ(line.bytes(), "x");
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
}

// Every line, the last included, gets CR LF on writing, so the empty middle line survives the
// round trip.
TEST(TextLines, WholeFileHelpers) {
  TempDir dir;
  WriteTextLines(dir.path("t.txt"), {Cp932String("one"), Cp932String(), Cp932String("three")});
  EXPECT_EQ(dir.Read("t.txt"), "one\r\n\r\nthree\r\n");
  EXPECT_EQ(LineBytes(ReadTextLines(dir.path("t.txt"))), (Lines{"one", "", "three"}));
  EXPECT_EQ(JoinLinesCrLf({}), "");
  EXPECT_THROW(ReadTextLines(dir.path("missing.txt")), FsError);
}

}  // namespace
}  // namespace vornadel
