// ReSplitFile: pieces made again from the source and the rows of a divide log.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/cp932.h"
#include "common/fs_error.h"
#include "engines/resplit/resplit_engine.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "format/crc16.h"
#include "format/crc32_list.h"
#include "format/piece_header.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::Lines;
using testing::ParsePiece;
using testing::PatternBytes;
using testing::ReadPiece;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::TempDir;

// The plan rows of a divide log's "[SplitFiles]" section, as the Re-split tab builds them.
std::vector<std::string> PlanFromLog(const std::vector<std::string>& log,
                                     const std::vector<int>& numbers) {
  // Walks from the "[SplitFiles]" line to "[FileCRC]", counting rows from 1, and keeps only the
  // rows whose count is in numbers; both section lines must be present in log. Each kept line
  // becomes "name,changed,details", with "-" as the changed name when the line has no " > ".
  std::vector<std::string> plan;
  size_t k = 0;
  while (log[k] != "[SplitFiles]") ++k;
  int number = 0;
  for (++k; log[k] != "[FileCRC]"; ++k) {
    ++number;
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) continue;
    const std::string& line = log[k];
    // Without an arrow, the name ends at the first comma and the rest is the details. The arrow
    // case below replaces all three: "movie.003 > x7q2.003,4,300,100" gives "movie.003",
    // "x7q2.003" and "4,300,100".
    std::string name = line.substr(0, line.find(','));
    std::string changed = "-";
    std::string rest = line.substr(line.find(',') + 1);
    const size_t arrow = line.find(" > ");
    if (arrow != std::string::npos) {
      name = line.substr(0, arrow);
      const std::string after = line.substr(arrow + 3);
      changed = after.substr(0, after.find(','));
      rest = after.substr(after.find(',') + 1);
    }
    plan.push_back(name + "," + changed + "," + rest);
  }
  return plan;
}

// Counts the folder's direct entries, so a refused run can be shown to have added nothing.
size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// SplitSet makes a real set with SplitFile, so plans come from a real divide log. Params then
// points a re-split at re/, reusing the source, log and piece_count that SplitSet leaves in the
// fixture. Tests that skip SplitSet set source and piece_count themselves before calling Params.
class ReSplitTest : public ::testing::Test {
 protected:
  // Splits a source of n bytes into pieces of `piece` bytes in split/ (no camouflage).
  void SplitSet(size_t n, int64_t piece, const std::string& question = "",
                const std::string& answer = "") {
    source = PatternBytes(n, 5);
    dir.Write("src.bin", source);
    SplitParams p;
    p.source_path = dir.path("src.bin");
    p.target_folder = dir.path("split") + "/";
    p.base = "movie";
    // Both bounds are the same size; for example, a 10,000-byte source at 1024 makes the 10 pieces
    // the first test expects.
    p.size_bound_a = piece;
    p.size_bound_b = piece;
    p.question = Cp932String(question);
    p.answer = Cp932String(answer);
    ScriptedMessages m;
    RecordingProgress pr;
    ASSERT_EQ(SplitFile(p, pr, m).result, 0);
    log = Lines(dir.Read("split/movie.log"));
    // The count is read from the first piece's header, because Params puts it into the header
    // template.
    piece_count = static_cast<int32_t>(ParsePiece(dir.Read("split/movie.000")).header.piece_count);
  }

  ReSplitParams Params(const std::vector<std::string>& plan) {
    ReSplitParams p;
    p.source_path = dir.path("src.bin");
    p.target_folder = dir.path("re") + "/";
    // The set-wide header values: count, source name, size and CRC16 of the whole source. Pieces
    // can only equal the split's pieces byte for byte when these match what the split wrote.
    p.header_template.piece_count = piece_count;
    p.header_template.source_name = Cp932String("src.bin");
    p.header_template.source_size = static_cast<int64_t>(source.size());
    p.header_template.file_crc = Crc16(kCrc16Init, source.data(), source.size());
    size_t k = 0;
    while (k < log.size() && log[k] != "[Question]") ++k;
    if (k < log.size()) {
      p.log.Question = Cp932String(log[k + 1]);
      p.log.Answer = Cp932String(log[k + 3]);
    }
    for (const std::string& row : plan) p.plan.emplace_back(row);
    p.crc32_list_name = "movie.crc";
    return p;
  }
  // The fixture's progress and messages are shared by every run in a test, so their counts add up
  // across runs.
  ReSplitResult Run(const ReSplitParams& p) { return ReSplitFile(p, progress, messages); }
  std::string Re(const std::string& name) const { return dir.Read("re/" + name); }
  bool ReExists(const std::string& name) const { return dir.Exists("re/" + name); }

  TempDir dir;
  std::string source;
  std::vector<std::string> log;
  int32_t piece_count = 0;
  RecordingProgress progress;
  ScriptedMessages messages;
};

TEST_F(ReSplitTest, ChosenPiecesEqualTheSplitsPiecesByteForByte) {
  SplitSet(10'000, 1024, "Q", Cp932FromUtf8OrThrow("こたえ"));
  ASSERT_EQ(piece_count, 10);
  ReSplitParams p = Params(PlanFromLog(log, {1, 5, 10}));
  // A 300-byte block is smaller than a 1024-byte piece, so each piece is copied in several reads
  // and writes.
  p.block_size = 300;  // several blocks per piece
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  const ReSplitResult r = Run(p);
  EXPECT_FALSE(r.failed());
  EXPECT_EQ(r.pieces_written, 3);
  for (const char* name : {"movie.000", "movie.004", "movie.009"}) {
    EXPECT_EQ(Re(name), dir.Read(std::string("split/") + name)) << name;
  }
  EXPECT_FALSE(ReExists("movie.001"));
  EXPECT_EQ(ParsePiece(Re("movie.000")).header.question.bytes(), "Q");
  // The last piece carries flag value 2; the one-piece set below gets 3 and a middle piece 0.
  EXPECT_EQ(ParsePiece(Re("movie.009")).header.flags, 2);

  const std::vector<std::string> list = Lines(Re("movie.crc"));
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[4].substr(0, 9), "movie.000");
  EXPECT_EQ(list[6].substr(0, 9), "movie.009");
  EXPECT_EQ(list[7], list[3]);
  EXPECT_EQ(list[8], "Total : 3 Files");

  // The maximum is the number of plan rows, and the text counts "2 / 3" from 1, matching position
  // 2 of the second call.
  EXPECT_EQ(progress.maximum, 3);
  ASSERT_GE(progress.calls.size(), 3u);
  EXPECT_EQ(progress.calls[1].position, 2);
  EXPECT_EQ(progress.calls[1].line1, "FileName : movie.004");
  EXPECT_EQ(progress.calls[1].line2, "Process  : 2 / 3");
}

TEST_F(ReSplitTest, PiecesAfterTheFirstOfAProtectedSetCarryNoQuestion) {
  SplitSet(3000, 1024, "Q", "pw");
  // Numbers 2 and 3 are the pieces at offsets 1024 and 2048; only the first piece of a protected
  // set holds the question and answer check.
  const ReSplitResult r = Run(Params(PlanFromLog(log, {2, 3})));
  EXPECT_FALSE(r.failed());
  for (int i = 1; i < 3; ++i) {
    const std::string name = "movie.00" + std::to_string(i);
    const ReadPiece piece = ParsePiece(Re(name));
    EXPECT_EQ(piece.header.question.bytes(), "");
    EXPECT_EQ(piece.header.answer_check, 0);
    EXPECT_EQ(piece.payload, source.substr(i * 1024, 1024));
    EXPECT_EQ(Re(name), dir.Read("split/" + name));
  }
}

TEST_F(ReSplitTest, OnePieceSetGetsBothFlags) {
  SplitSet(500, 1024);
  // 500 bytes under a 1024-byte piece make a single piece, both first and last.
  Run(Params(PlanFromLog(log, {1})));
  EXPECT_EQ(ParsePiece(Re("movie.000")).header.flags, 3);
  EXPECT_EQ(Re("movie.000"), dir.Read("split/movie.000"));
}

TEST_F(ReSplitTest, RenamedRowIsWrittenUnderItsChangedName) {
  // No split is run: the row is written by hand, and piece_count is set to 10 so that number 4 is
  // in range.
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 10;
  // The changed name becomes the file on disk, while the header keeps the piece name "movie.003".
  ReSplitParams p = Params({"movie.003,x7q2.003,4,300,100"});
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  const ReSplitResult r = Run(p);
  EXPECT_FALSE(r.failed());
  EXPECT_FALSE(ReExists("movie.003"));
  const ReadPiece piece = ParsePiece(Re("x7q2.003"));
  ASSERT_EQ(piece.read.status, kHeaderOk);
  EXPECT_EQ(piece.header.piece_name.bytes(), "movie.003");
  EXPECT_EQ(piece.header.piece_number, 4);
  // Number 4 of 10 is a middle piece: no flags and a zero file CRC, even though the template holds
  // the source's CRC16.
  EXPECT_EQ(piece.header.flags, 0);
  EXPECT_EQ(piece.header.file_crc, 0);
  EXPECT_EQ(piece.payload, source.substr(300, 100));
  // The CRC32 list uses the name on disk, not the piece name.
  EXPECT_EQ(Lines(Re("movie.crc"))[4].substr(0, 8), "x7q2.003");
  EXPECT_EQ(r.made_names, std::vector<std::string>{"x7q2.003"});
  // Two calls because the plan has one row; the first names both the piece and its changed name.
  ASSERT_EQ(progress.calls.size(), 2u);  // the piece, then the CRC32 list
  EXPECT_EQ(progress.calls[0].line1, "FileName : movie.003 > x7q2.003");
  EXPECT_EQ(progress.calls[0].line2, "Process  : 1 / 1");
}

TEST_F(ReSplitTest, RowsReachingExactlyToTheEndAreMade) {
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  // 900 + 100 reaches exactly the 1000-byte end; a zero-length row at offset 1000 is accepted too.
  Run(Params({"movie.001,-,2,900,100", "movie.002,-,3,1000,0"}));
  EXPECT_EQ(progress.title, "再分割中   src.bin");
  EXPECT_EQ(progress.maximum, 2);
  // One finish: the progress box that was opened is also closed.
  EXPECT_EQ(progress.finishes, 1);
  EXPECT_EQ(ParsePiece(Re("movie.001")).payload, source.substr(900));
  EXPECT_EQ(ParsePiece(Re("movie.001")).header.payload_length, 100);
  const ReadPiece last = ParsePiece(Re("movie.002"));
  EXPECT_EQ(last.header.payload_length, 0);
  EXPECT_EQ(last.payload, "");
  // The empty piece is number 3 of 3, so it is the last piece and carries flag 2.
  EXPECT_EQ(last.header.flags, 2);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReSplitTest, RowsAndSourcesThatDoNotFitTheLogAreRefusedBeforeAnythingIsWritten) {
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  // Each case is a row whose range passes the source's end, a number outside 1 to piece_count, or
  // a logged size unlike the source's. Range cases: 900+500, an offset of 5000 or 1001 even with
  // zero length, and an offset near the int64 limit, which must not wrap into range.
  const struct {
    std::vector<std::string> plan;
    int64_t file_size;  // "[FileSize]"
    std::string text;   // the start of the message
  } cases[] = {
      // The good row first: nothing at all is written, not even the pieces before the bad row.
      {{"movie.000,-,1,0,100", "movie.001,-,2,900,500"},
       1000,
       "分割ログの行 'movie.001,-,2,900,500' の範囲が元ファイルのサイズ (1,000 Bytes) を超えて"},
      {{"movie.002,-,3,5000,100"}, 1000, "分割ログの行 'movie.002,-,3,5000,100' の範囲が"},
      {{"movie.002,-,3,1001,0"}, 1000, "分割ログの行 'movie.002,-,3,1001,0' の範囲が"},
      {{"movie.002,-,3,9223372036854775807,100"}, 1000, "分割ログの行 'movie.002,-,3,92233720"},
      {{"movie.000,-,0,0,100"},
       1000,
       "分割ログの行 'movie.000,-,0,0,100' の番号 0 が 1 から 3 の範囲にありません"},
      {{"movie.000,-,-1,0,100"}, 1000, "分割ログの行 'movie.000,-,-1,0,100' の番号 -1 が"},
      {{"movie.003,-,4,0,100"}, 1000, "分割ログの行 'movie.003,-,4,0,100' の番号 4 が"},
      {{"movie.000,-,1,0,100"},
       999,
       "以前のファイルとファイルサイズが異なります（元ファイル 1,000 Bytes、分割ログ 999 Bytes）"},
      {{"movie.000,-,1,0,100"}, 1001, "以前のファイルとファイルサイズが異なります"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan.back());
    ScriptedMessages m;
    RecordingProgress pr;
    ReSplitParams p = Params(c.plan);
    // Replaces the size from the source with the case's value, so the check against the real
    // file's size can fail.
    p.header_template.source_size = c.file_size;
    p.crc32_list_mode = Crc32ListMode::kAutomatic;
    const ReSplitResult r = ReSplitFile(p, pr, m);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.pieces_written, 0);
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0].caption, "エラー");
    // rfind with position 0 tests only whether the message starts with the expected text.
    EXPECT_EQ(m.shown[0].text.rfind(c.text, 0), 0u) << m.shown[0].text;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("re")));
    // No progress box is opened, because refusal comes before any piece.
    EXPECT_EQ(pr.executes, 0);
    EXPECT_EQ(dir.Read("src.bin"), source);
  }
}

// The source, or an image, under the name of an output; each case in a fresh folder. The plan
// makes piece 1 and then the piece of the case, so that nothing may be written even before it.
TEST_F(ReSplitTest, OutputThatIsTheSourceOrAnImageIsRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    std::string source_at;          // where the source lies, relative to the test folder
    std::string link_at;            // a hard link to the source ("" none)
    std::string image_at;           // a camouflage image ("" none)
    std::string target;             // the target folder
    std::string row;                // the second plan row
    Crc32ListMode list_mode;        // of the CRC32 list "movie.crc"
    std::string output;             // the output refused
    std::string input;              // the input it is
    std::string plan_file_at = "";  // the divide log the plan comes from ("" none)
  } cases[] = {
      {"source is a piece", "re/movie.001", "", "", "re", "movie.001,-,2,1000,1000",
       Crc32ListMode::kNever, "re/movie.001", "元ファイル"},
      {"hard link to the source", "src.bin", "re/movie.001", "", "re", "movie.001,-,2,1000,1000",
       Crc32ListMode::kNever, "re/movie.001", "元ファイル"},
      {"row names the source", "src.bin", "", "", ".", "movie.001,src.bin,2,1000,1000",
       Crc32ListMode::kNever, "./src.bin", "元ファイル"},
      {"list is the source", "re/movie.crc", "", "", "re", "movie.001,-,2,1000,1000",
       Crc32ListMode::kAsk, "re/movie.crc", "元ファイル"},
      {"image is a piece", "src.bin", "", "re/movie.001", "re", "movie.001,-,2,1000,1000",
       Crc32ListMode::kNever, "re/movie.001", "カモフラージュ画像"},
      {"row names the divide log", "src.bin", "", "", "re", "movie.001,movie.log,2,1000,1000",
       Crc32ListMode::kNever, "re/movie.log", "分割ログまたは不足リスト", "re/movie.log"},
  };
  // Each case gets a fresh TempDir, so a leftover from one case cannot make another refuse.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    std::filesystem::create_directories(d.path("re"));
    const std::string src = PatternBytes(3000, 5);
    // source_at can lie inside re/ under the very name an output would take.
    d.Write(c.source_at, src);
    if (!c.link_at.empty())
      std::filesystem::create_hard_link(d.path(c.source_at), d.path(c.link_at));
    const std::string image = PatternBytes(700, 9);
    if (!c.image_at.empty()) d.Write(c.image_at, image);
    // A file listed in plan_files is an input that no output may replace.
    if (!c.plan_file_at.empty()) d.Write(c.plan_file_at, "DivideLog for Vornadel\r\n");
    const size_t entries = EntriesIn(d.path("re"));

    ReSplitParams p;
    p.source_path = d.path(c.source_at);
    p.target_folder = d.path(c.target) + "/";
    p.header_template.piece_count = 3;
    p.header_template.source_size = 3000;
    // Piece 1 comes before the case's row, so refusal must happen before movie.000 is written.
    p.plan = {Cp932String("movie.000,-,1,0,1000"), Cp932String(c.row)};
    p.crc32_list_name = "movie.crc";
    p.crc32_list_mode = c.list_mode;
    if (!c.image_at.empty()) p.images = {d.path(c.image_at)};
    if (!c.plan_file_at.empty()) p.plan_files = {d.path(c.plan_file_at)};
    ScriptedMessages m;
    RecordingProgress pr;
    const ReSplitResult r = ReSplitFile(p, pr, m);
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.failed());
    ASSERT_EQ(m.shown.size(), 1u);
    // The message names the refused output path and which input it would have replaced.
    EXPECT_EQ(m.shown[0].text, "出力先 " + d.path(c.output) + " は" + c.input +
                                   "と同じファイルです。再分割を中止しました（何も書き込んで"
                                   "いません）");
    EXPECT_EQ(m.shown[0].caption, "エラー");
    EXPECT_EQ(d.Read(c.source_at), src);
    if (!c.image_at.empty()) {
      EXPECT_EQ(d.Read(c.image_at), image);
    }
    if (!c.plan_file_at.empty()) {
      EXPECT_EQ(d.Read(c.plan_file_at), "DivideLog for Vornadel\r\n");
    }
    EXPECT_FALSE(d.Exists(c.target + "/movie.000"));
    // The entry count is the same as before the run, so nothing was created in re/, not even a
    // partial file.
    EXPECT_EQ(EntriesIn(d.path("re")), entries);
  }
}

// A source cut short while it is read is an error naming it: the piece being made is removed and
// the run reports no success.
TEST_F(ReSplitTest, ASourceCutShortStopsTheRun) {
  SplitSet(3000, 1024);
  ReSplitParams p = Params(PlanFromLog(log, {1, 2, 3}));
  const std::string second = dir.path("re/movie.001");
  // The hook is global to File and sees every write. When the second piece's first write begins,
  // it cuts the source to 1500 bytes, so the size check fails during that piece.
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t) {
    if (path == second && offset == 0) std::filesystem::resize_file(dir.path("src.bin"), 1500);
    return 0;
  });
  std::string text;
  try {
    // The run throws FsError, caught here to compare its message.
    Run(p);
  } catch (const FsError& e) {
    text = e.what();
  }
  // The hook is cleared even if the run did not throw, so later tests write normally.
  File::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(text, "ファイル " + second + " の書き込み中: 元のファイル " + dir.path("src.bin") +
                      " のサイズが処理中に変わりました（3,000 Bytes から 1,500 Bytes）。"
                      "書きかけのファイルは削除しました");
  // The finished first piece is kept, the piece being written is deleted and the third is never
  // begun.
  EXPECT_TRUE(ReExists("movie.000"));
  EXPECT_FALSE(ReExists("movie.001"));
  EXPECT_FALSE(ReExists("movie.002"));
}

TEST_F(ReSplitTest, SymbolicLinksAreNeverWrittenThrough) {
  source = PatternBytes(3000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  std::filesystem::create_directories(dir.path("re"));
  std::filesystem::create_directories(dir.path("outside"));
  dir.Write("outside/victim", "keep me");
  const struct {
    const char* link;    // name in re/
    const char* points;  // target, relative to the test folder
    Crc32ListMode list_mode;
  } cases[] = {
      {"movie.001", "outside/victim",
       Crc32ListMode::kNever},  // a link to a file outside, replacing allowed
      {"movie.001", "outside/created", Crc32ListMode::kNever},     // a dangling link
      {"movie.crc", "outside/victim", Crc32ListMode::kAutomatic},  // the CRC32 list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // Each link in re/ takes the name of an output and points outside re/, either at an existing
    // file or at a path that does not exist.
    std::filesystem::create_symlink(dir.path(c.points), dir.path(std::string("re/") + c.link));
    ScriptedMessages m;
    ReSplitParams p = Params({"movie.000,-,1,0,1000", "movie.001,-,2,1000,1000"});
    // Overwriting without a question means the refusal comes from the link check itself.
    p.ask_before_overwrite = false;
    p.crc32_list_mode = c.list_mode;
    const ReSplitResult r = ReSplitFile(p, progress, m);
    EXPECT_TRUE(r.refused());
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_NE(m.shown[0].text.find("シンボリックリンク"), std::string::npos);
    EXPECT_EQ(dir.Read("outside/victim"), "keep me");
    EXPECT_FALSE(dir.Exists("outside/created"));
    EXPECT_FALSE(ReExists("movie.000"));
    // The link is removed so the next case can create its own under the same name.
    std::filesystem::remove(dir.path(std::string("re/") + c.link));
  }
}

TEST_F(ReSplitTest, FileThatAppearsAfterTheLookIsNeverReplaced) {
  SplitSet(3000, 1024);
  ReSplitParams p = Params(PlanFromLog(log, {1, 2}));
  p.ask_before_overwrite = true;
  // before_create runs just before an output is created. Writing the file at that moment means it
  // appears after the engine looked, and the engine must fail instead of replacing it.
  p.before_create = [this](const std::string& path) {
    if (path == dir.path("re/movie.001")) dir.Write("re/movie.001", "another run's file");
  };
  EXPECT_THROW(Run(p), FsError);
  EXPECT_EQ(dir.Read("re/movie.001"), "another run's file");
  EXPECT_EQ(Re("movie.000"), dir.Read("split/movie.000"));
  EXPECT_TRUE(messages.shown.empty());  // nothing was there when it looked: no question
  // The box is closed as many times as it was opened, even though the run ends in an exception.
  EXPECT_EQ(progress.finishes, progress.executes);
}

TEST_F(ReSplitTest, OverwriteQuestionYesOnceNoStops) {
  SplitSet(5000, 1024);
  std::filesystem::create_directories(dir.path("re"));
  dir.Write("re/movie.001", "old1");
  dir.Write("re/movie.003", "old3");
  {
    // movie.001 and movie.003 are in the way; the single yes answers the one question and covers
    // both.
    ReSplitParams p = Params(PlanFromLog(log, {2, 3, 4}));
    p.ask_before_overwrite = true;
    messages.answers = {true};
    EXPECT_FALSE(Run(p).failed());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "同名ファイルがあります。以降すべて上書きしますか？");
    EXPECT_EQ(messages.shown[0].caption, "質問");
    EXPECT_EQ(Re("movie.001"), dir.Read("split/movie.001"));
    EXPECT_EQ(Re("movie.003"), dir.Read("split/movie.003"));
  }
  {
    dir.Write("re/movie.003", "old3");
    ReSplitParams p = Params(PlanFromLog(log, {4, 5}));
    p.ask_before_overwrite = true;
    p.crc32_list_mode = Crc32ListMode::kAutomatic;
    // In the second run only movie.003 is in the way, so the single question meets the no answer.
    std::filesystem::remove(dir.path("re/movie.004"));
    messages.shown.clear();
    messages.answers = {false};
    const ReSplitResult r = Run(p);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.pieces_written, 0);
    EXPECT_EQ(Re("movie.003"), "old3");
    EXPECT_FALSE(ReExists("movie.004"));
    // After no, nothing is written: no piece and no CRC32 list, even in automatic mode.
    EXPECT_FALSE(ReExists("movie.crc"));
    // Two finishes in all, because the fixture's progress counts the first run too.
    EXPECT_EQ(progress.finishes, 2);  // both runs finished their progress box
  }
}

TEST_F(ReSplitTest, CancelAfterTheSecondPieceKeepsTwoPieces) {
  SplitSet(5000, 1024);
  ReSplitParams p = Params(PlanFromLog(log, {1, 2, 3, 4, 5}));
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  // Cancelling at the progress call of index 1 keeps movie.000 and movie.001 and ends the run
  // before movie.002 and the CRC32 list.
  progress.cancel_at_call = 1;
  const ReSplitResult r = Run(p);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(Re("movie.000"), dir.Read("split/movie.000"));
  EXPECT_EQ(Re("movie.001"), dir.Read("split/movie.001"));
  EXPECT_FALSE(ReExists("movie.002"));
  EXPECT_FALSE(ReExists("movie.crc"));
  EXPECT_EQ(progress.finishes, 1);
}

TEST_F(ReSplitTest, CrcListAskedInModeOne) {
  SplitSet(2000, 1024);
  ReSplitParams p = Params(PlanFromLog(log, {1}));
  // kAsk puts one question and writes the list only on yes.
  p.crc32_list_mode = Crc32ListMode::kAsk;
  messages.answers = {true};
  Run(p);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "CRC32のリストを作成しますか？");
  EXPECT_EQ(messages.shown[0].caption, "確認");
  EXPECT_TRUE(ReExists("movie.crc"));
}

TEST_F(ReSplitTest, ImagesRotateByThePositionInTheRun) {
  SplitSet(7000, 1024);
  const std::string a = PatternBytes(500, 31), b = PatternBytes(2000, 32);
  dir.Write("a.jpg", a);
  dir.Write("b.jpg", b);
  // Images go by position in the run, not piece number: pieces 3, 5 and 6 get a, b, a.
  ReSplitParams p = Params(PlanFromLog(log, {3, 5, 6}));
  p.images = {dir.path("a.jpg"), dir.path("b.jpg")};
  Run(p);
  EXPECT_EQ(ParsePiece(Re("movie.002")).prefix, a);
  EXPECT_EQ(ParsePiece(Re("movie.004")).prefix, b);
  EXPECT_EQ(ParsePiece(Re("movie.005")).prefix, a);
  // The image is a prefix only; the payload is still the source's 1024 bytes at piece 5's offset.
  EXPECT_EQ(ParsePiece(Re("movie.004")).payload, source.substr(4 * 1024, 1024));
}

// The list of a re-split takes the sums from the writing too: it equals the list that reading
// the pieces gives, with a protected first piece and pieces behind images.
TEST_F(ReSplitTest, TheCrc32ListEqualsTheOneFromReadingThePieces) {
  SplitSet(7000, 1024, "Q", "answer");
  dir.Write("a.jpg", PatternBytes(500, 31));
  dir.Write("b.jpg", PatternBytes(2000, 32));
  ReSplitParams p = Params(PlanFromLog(log, {1, 3, 7}));
  p.images = {dir.path("a.jpg"), dir.path("b.jpg")};
  // A 300-byte block makes each sum build up over several blocks.
  p.block_size = 300;
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  const ReSplitResult r = Run(p);
  ASSERT_FALSE(r.failed());
  RecordingProgress reading;
  // Rereading the made pieces from disk gives a second list to compare with the one written
  // alongside the pieces.
  ASSERT_TRUE(WriteCrc32List(dir.path("re") + "/", "reread.crc", r.made_names, reading));
  EXPECT_EQ(Re("movie.crc"), Re("reread.crc"));
}

TEST_F(ReSplitTest, BitmapExtensionWithoutImagesMakesPlainPieces) {
  source = PatternBytes(3000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  // Without images a bitmap name still gets a plain piece, starting with the "Vornadel" header
  // bytes.
  Run(Params({"movie001.bmp,-,2,1024,1024"}));
  const std::string bytes = Re("movie001.bmp");
  EXPECT_EQ(bytes.compare(0, 8, "Vornadel"), 0);
  EXPECT_EQ(ParsePiece(bytes).payload, source.substr(1024, 1024));
}

TEST_F(ReSplitTest, NumberFieldsThatAreNotIntegersAreRefused) {
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  struct Case {
    std::string row, text;
  } cases[] = {
      {"movie.000,-,x,0,100", "'x' は整数ではありません"},
      {"movie.000,-,1,0,1e3", "'1e3' は整数ではありません"},
      {"movie.000,-,1,,100", "'' は整数ではありません"},
      {"movie.000,-,1,0", "'' は整数ではありません"},
      {"movie.000,-,1,0,100,7", "'100,7' は整数ではありません"},
      {"movie.000,-,99999999999,0,100", "'99999999999' は整数ではありません"},
  };
  // Each bad row must throw ConversionError with the exact field text. A missing field reads as
  // '', and an extra field stays joined to the length as '100,7'.
  for (const Case& c : cases) {
    try {
      Run(Params({c.row}));
      ADD_FAILURE() << c.row;
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), c.text) << c.row;
    }
  }
  // A negative offset or length is a whole integer, so it is refused as a row error and not a
  // conversion error.
  EXPECT_THROW(Run(Params({"movie.000,-,1,-5,100"})), PlanRowError);
  EXPECT_THROW(Run(Params({"movie.000,-,1,0,-1"})), PlanRowError);
  EXPECT_FALSE(ReExists("movie.000"));
  // The progress box is closed on each throw as well.
  EXPECT_EQ(progress.finishes, progress.executes);
}

TEST_F(ReSplitTest, ParsedRowsKeepTheirFields) {
  // An offset of 5,000,000,000 needs more than 32 bits and is kept whole.
  const PlanRow row = ParsePlanRow(Cp932String("movie.003,x7q2.003,4,5000000000,100"));
  EXPECT_EQ(row.piece_name.bytes(), "movie.003");
  EXPECT_EQ(row.changed_name.bytes(), "x7q2.003");
  EXPECT_EQ(row.number, 4);
  EXPECT_EQ(row.offset, 5'000'000'000);
  EXPECT_EQ(row.length, 100);
}

TEST_F(ReSplitTest, NamesThatWouldLeaveTheTargetFolderAreRefused) {
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 3;
  for (const std::string row :
       {"movie.000,../x,1,0,100", "movie.000,sub/x,1,0,100", "movie.000,..\\x,1,0,100",
        "../movie.000,-,1,0,100", "movie.000,..,1,0,100", "movie.000,.,1,0,100", ",-,1,0,100",
        "movie.000,,1,0,100"}) {
    // Refused: parent references, either slash, ".", "..", an empty piece name, and an empty
    // changed name.
    EXPECT_THROW(Run(Params({row})), FsError) << row;
  }
  // Bytes that are not code page 932 never become a file name.
  EXPECT_THROW(Run(Params({"movie.000,\x81,1,0,100"})), EncodingError);
  EXPECT_FALSE(dir.Exists("x"));
  // No refused row created anything in re/.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path("re")));
}

TEST_F(ReSplitTest, JapaneseNamesOnDisk) {
  source = PatternBytes(1000, 5);
  dir.Write("src.bin", source);
  piece_count = 1;
  // "表" ends in 0x5C, the backslash code, which the test above refuses as a separator; inside a
  // double-byte character it must stay part of the name.
  const std::string name = Cp932FromUtf8OrThrow("表示.000");  // 0x5C as a second byte
  Run(Params({name + ",-,1,0,1000"}));
  EXPECT_TRUE(ReExists("表示.000"));
  EXPECT_EQ(ParsePiece(Re("表示.000")).header.piece_name.bytes(), name);
}

TEST_F(ReSplitTest, EmptyPlanMakesNothing) {
  source = PatternBytes(10, 5);
  dir.Write("src.bin", source);
  // An empty plan succeeds and writes no CRC32 list, even in automatic mode.
  ReSplitParams p = Params({});
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  const ReSplitResult r = Run(p);
  EXPECT_FALSE(r.failed());
  EXPECT_FALSE(ReExists("movie.crc"));
}

}  // namespace
}  // namespace vornadel
