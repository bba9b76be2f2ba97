// The checks the split's front ends make before SplitFile: the proposed base, names a set
// cannot hold, the question counted as its field holds it, and the free-space rule.
#include <gtest/gtest.h>

#include <string>

#include "common/fs_error.h"
#include "engines/split/split_checks.h"
#include "engines/split/split_engine.h"
#include "support/cp932_literal.h"

namespace vornadel {
namespace {

TEST(SplitChecks, ProposedBaseDropsFolderAndExtension) {
  const std::pair<const char*, const char*> rows[] = {
      {"/data/movie.avi", "movie"},
      {"/data/archive.tar.gz", "archive.tar"},
      {"/data/noext", "noext"},
      {"/data/.profile", ".profile"},  // a leading dot is no extension
      {"/data/dir.d/file", "file"},
      {"relative.bin", "relative"},
  };
  for (const auto& [path, base] : rows) EXPECT_EQ(ProposedBase(path), base) << path;
}

TEST(SplitChecks, NamesThatReadAsPathsOrLeaveCodePage932AreRefused) {
  for (const char* name : {"a\\b", "C:movie", "x/y"}) {
    EXPECT_THROW(RefuseUnstorableName(name), SplitInputError) << name;
  }
  EXPECT_THROW(RefuseUnstorableName("café"), EncodingError);
  for (const char* name : {"movie", "動画 1", "ab:c", ".profile"}) {
    EXPECT_NO_THROW(RefuseUnstorableName(name)) << name;
  }
}

TEST(SplitChecks, QuestionIsJoinedAndCountedWithACrLfPerLineBreak) {
  struct Row {
    std::string typed;
    std::string joined;
    size_t counted;
  };
  const Row rows[] = {
      {"", "", 0},
      {"abc", "abc", 3},
      {"ab\ncd", "abcd", 6},
      {"ab\r\ncd", "abcd", 6},
      {"abc\n", "abc", 5},
      {"\n", "", 2},
      {"問題\nです", "\x96\xe2\x91\xe8\x82\xc5\x82\xb7", 10},  // two bytes per character
  };
  for (const Row& row : rows) {
    const QuestionText q = JoinQuestionLines(row.typed);
    EXPECT_EQ(q.cp932, Cp932String(row.joined)) << row.typed;
    EXPECT_EQ(q.counted, row.counted) << row.typed;
  }
  EXPECT_THROW(JoinQuestionLines("ok\ncafé"), EncodingError);
}

TEST(SplitChecks, QuestionRefusalAtTheEdges) {
  const std::string a127(127, 'q');
  const std::string a126(126, 'q');
  struct Row {
    std::string question;
    std::string answer;
    const char* refusal;
  };
  const Row rows[] = {
      {std::string(255, 'q'), "a", nullptr},
      {std::string(256, 'q'), "a", kQuestionTooLongText},
      {a126 + "\n" + a126, "a", nullptr},               // 254 bytes with the CR LF
      {a127 + "\n" + a127, "a", kQuestionTooLongText},  // 256 bytes with the CR LF
      {"q", std::string(255, 'a'), nullptr},
      {"q", std::string(256, 'a'), kQuestionTooLongText},
      {"q", "", kQuestionMissingText},
      {"", "a", kQuestionMissingText},
      {"\n\n", "a", kQuestionMissingText},  // line breaks alone would protect nothing
  };
  for (const Row& row : rows) {
    const char* refusal = QuestionRefusal(JoinQuestionLines(row.question), Cp932String(row.answer));
    EXPECT_STREQ(refusal, row.refusal) << row.question.size() << " " << row.answer.size();
  }
}

}  // namespace
}  // namespace vornadel
