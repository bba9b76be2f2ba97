// SplitFile and the user's data: no output is an input or a symbolic link, nothing is replaced
// that the user did not allow, another run's files stay as they are, the divide log is on disk
// as each piece is done, and names a restore would read as paths are refused.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ParsePiece;
using testing::PatternBytes;
using testing::RecordingProgress;
using testing::RenameDraws;
using testing::ScriptedMessages;
using testing::ScriptedRandom;
using testing::TempDir;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry under a folder (recursively, links not followed) with the bytes of each file, so
// that a refused run can be shown to have written, replaced and removed nothing.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      entries[name] = ReadFile(e.path().string());
    } else {
      entries[name] = "<folder>";
    }
  }
  return entries;
}

// Calls a hook at every Progress call, then records it.
class HookedProgress : public RecordingProgress {
 public:
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    if (hook) hook(title);
    return RecordingProgress::Progress(position, l1, l2);
  }
  std::function<void(const std::string& title)> hook;
};

// Source "src.bin" of 3000 pattern bytes beside the folder out/ (not yet created); pieces of
// 1024 bytes.
class SplitSafetyTest : public ::testing::Test {
 protected:
  SplitParams Params() {
    source = PatternBytes(3000);
    dir.Write("src.bin", source);
    SplitParams p;
    p.source_path = dir.path("src.bin");
    p.target_folder = dir.path("out") + "/";
    p.base = "movie";
    p.size_bound_a = 1024;
    p.size_bound_b = 1024;
    p.log_folder = p.target_folder;
    p.random = random.Source();
    return p;
  }
  SplitResult Run(const SplitParams& p) { return SplitFile(p, progress, messages); }
  void TearDown() override { File::SetWriteFaultForTesting(nullptr); }

  TempDir dir;
  std::string source;
  ScriptedRandom random;
  HookedProgress progress;
  ScriptedMessages messages;
};

// The source under an output's name, by name, by hard link or through a linked folder: the
// split is refused before it writes anything, and the source keeps its bytes.
TEST_F(SplitSafetyTest, AnOutputThatIsTheSourceIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string label;
    // Arranges the folder; returns the path of the output that is the source.
    std::function<std::string(SplitParams&)> arrange;
  };
  const std::vector<Case> cases = {
      {"the log",
       [&](SplitParams& p) {
         // vornadel-cli split movie.log: the base "movie" gives the log "movie.log".
         fs::create_directories(dir.path("out"));
         fs::rename(dir.path("src.bin"), dir.path("out/movie.log"));
         p.source_path = dir.path("out/movie.log");
         return p.source_path;
       }},
      {"the first piece",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("out"));
         fs::rename(dir.path("src.bin"), dir.path("out/movie.000"));
         p.source_path = dir.path("out/movie.000");
         return p.source_path;
       }},
      {"a later piece",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("out"));
         fs::rename(dir.path("src.bin"), dir.path("out/movie.002"));
         p.source_path = dir.path("out/movie.002");
         return p.source_path;
       }},
      {"the CRC32 list",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("out"));
         fs::rename(dir.path("src.bin"), dir.path("out/movie.crc"));
         p.source_path = dir.path("out/movie.crc");
         p.crc32_list_mode = Crc32ListMode::kAutomatic;
         return p.source_path;
       }},
      {"a hard link under a piece name",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("out"));
         fs::create_hard_link(dir.path("src.bin"), dir.path("out/movie.001"));
         return p.target_folder + "movie.001";
       }},
      {"a piece through a linked target folder",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("real"));
         fs::rename(dir.path("src.bin"), dir.path("real/movie.000"));
         fs::create_directory_symlink(dir.path("real"), dir.path("out"));
         p.source_path = dir.path("real/movie.000");
         return p.target_folder + "movie.000";
       }},
      {"the log in the log folder",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("logs"));
         fs::rename(dir.path("src.bin"), dir.path("logs/movie.log"));
         p.source_path = dir.path("logs/movie.log");
         p.log_folder = dir.path("logs") + "/";
         return p.source_path;
       }},
      {"the log only",
       [&](SplitParams& p) {
         fs::create_directories(dir.path("out"));
         fs::rename(dir.path("src.bin"), dir.path("out/movie.log"));
         p.source_path = dir.path("out/movie.log");
         p.log_only = true;
         return p.source_path;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir.path("out"));
    fs::remove_all(dir.path("real"));
    fs::remove_all(dir.path("logs"));
    messages = ScriptedMessages();
    progress = HookedProgress();
    SplitParams p = Params();
    p.ask_before_overwrite = false;  // even when replacing is allowed
    const std::string output = c.arrange(p);
    const auto before = Snapshot(dir.folder());

    const SplitResult r = Run(p);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.pieces_written, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "エラー");
    EXPECT_EQ(messages.shown[0].text,
              "分割するファイルと同じファイルには書き込めません: " + output);
    EXPECT_EQ(progress.executes, 0);
    EXPECT_EQ(ReadFile(p.source_path), source);
    EXPECT_EQ(Snapshot(dir.folder()), before);
  }
}

TEST_F(SplitSafetyTest, AnOutputThatIsACamouflageImageIsRefused) {
  SplitParams p = Params();
  p.extension = ".jpg";
  fs::create_directories(dir.path("out"));
  dir.Write("out/movie001.jpg", PatternBytes(2000, 9));  // an image of the camouflage folder
  p.camouflage_images = {dir.path("out/movie001.jpg")};
  const auto before = Snapshot(dir.folder());
  EXPECT_EQ(Run(p).result, 1);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"偽装用の画像と同じファイルには書き込めません: " +
                                     p.target_folder + "movie001.jpg"});
  EXPECT_EQ(Snapshot(dir.folder()), before);
}

// A symbolic link under an output name is never followed nor replaced, dangling or not, asked
// about or not; a folder under a piece name is refused as well. Nothing is written.
TEST_F(SplitSafetyTest, LinksAndFoldersUnderOutputNamesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string name;    // under out/
    std::string target;  // the link's target; "" for a folder
    bool ask;
    const char* refusal;
  };
  const char* kLink = "シンボリックリンクには書き込みません: ";
  const std::vector<Case> cases = {
      {"movie.001", "../elsewhere/new.bin", true, kLink},      // dangling: would create a file
      {"movie.001", "../elsewhere/new.bin", false, kLink},     // the same when replacing is allowed
      {"movie.000", "../elsewhere/victim.bin", false, kLink},  // -y: would overwrite the victim
      {"movie.000", "../elsewhere/victim.bin", true, kLink},
      {"movie.log", "../elsewhere/victim.bin", false, kLink},
      {"movie.crc", "../elsewhere/new.bin", false, kLink},
      {"movie.002", "", false, "同じ名前のフォルダがあるため書き込めません: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " -> " + c.target);
    fs::remove_all(dir.path("out"));
    fs::remove_all(dir.path("elsewhere"));
    fs::create_directories(dir.path("out"));
    fs::create_directories(dir.path("elsewhere"));
    dir.Write("elsewhere/victim.bin", "the user's only copy");
    if (c.target.empty()) {
      fs::create_directories(dir.path("out/" + c.name));
    } else {
      fs::create_symlink(c.target, dir.path("out/" + c.name));
    }
    messages = ScriptedMessages();
    SplitParams p = Params();
    p.ask_before_overwrite = c.ask;
    p.crc32_list_mode = Crc32ListMode::kAutomatic;
    const auto before = Snapshot(dir.folder());

    EXPECT_EQ(Run(p).result, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{c.refusal + p.target_folder + c.name});
    EXPECT_EQ(Snapshot(dir.folder()), before);
  }
}

// While asking before overwriting is on, a file under the name of the log or of the CRC32 list
// is asked about like a piece: No leaves it as it is, Yes allows replacing for the whole run.
TEST_F(SplitSafetyTest, AnExistingLogOrListIsReplacedOnlyWhenTheUserAllowsIt) {
  const std::string kQuestion = "同名ファイルがあります。以降すべて上書きしますか？";
  struct Case {
    std::string existing;  // under out/
    bool answer;
    uint8_t result;
    std::vector<std::string> files;  // in out/ afterwards
  };
  const std::vector<Case> cases = {
      {"movie.log", false, 1, {"movie.log"}},  // nothing written
      {"movie.log", true, 0, {"movie.000", "movie.001", "movie.002", "movie.crc", "movie.log"}},
      {"movie.crc", false, 0, {"movie.000", "movie.001", "movie.002", "movie.crc", "movie.log"}},
      {"movie.crc", true, 0, {"movie.000", "movie.001", "movie.002", "movie.crc", "movie.log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing + (c.answer ? " yes" : " no"));
    fs::remove_all(dir.path("out"));
    fs::create_directories(dir.path("out"));
    dir.Write("out/" + c.existing, "the user's own notes");
    messages = ScriptedMessages();
    messages.answers = {c.answer};
    SplitParams p = Params();
    p.ask_before_overwrite = true;
    p.crc32_list_mode = Crc32ListMode::kAutomatic;
    EXPECT_EQ(Run(p).result, c.result);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kQuestion});
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path("out"))) {
      files.push_back(e.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(dir.Read("out/" + c.existing) == "the user's own notes", !c.answer);
  }
}

// The renaming draws names with lstat: a dangling link under a drawn name counts as taken and
// stays as it is.
TEST_F(SplitSafetyTest, RenamingNeverTakesTheNameOfADanglingLink) {
  SplitParams p = Params();
  p.rename_length = 4;
  for (const char* chars : {"aaaa", "bbbb", "cccc", "dddd"}) {
    for (uint64_t v : RenameDraws(chars)) random.script.push_back(v);
  }
  fs::create_directories(dir.path("out"));
  fs::create_symlink("../nowhere", dir.path("out/aaaa.000"));
  const SplitResult r = Run(p);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.names, (std::vector<std::string>{"bbbb.000", "cccc.001", "dddd.002"}));
  EXPECT_TRUE(fs::is_symlink(dir.path("out/aaaa.000")));
  EXPECT_FALSE(fs::exists(dir.path("nowhere")));
}

// A renamed piece never takes the name of a piece still to come: that piece would replace it.
TEST_F(SplitSafetyTest, RenamingNeverTakesTheNameOfALaterPiece) {
  SplitParams p = Params();
  p.extension = ".jpg";
  p.rename_length = 4;
  p.rename_prefix = "movi";
  // "movi" + "e001" + ".jpg" is the second piece's name; then "aaaa", "bbbb", "cccc".
  for (const char* chars : {"e001", "aaaa", "bbbb", "cccc"}) {
    for (uint64_t v : RenameDraws(chars)) random.script.push_back(v);
  }
  const SplitResult r = Run(p);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.names, (std::vector<std::string>{"moviaaaa.jpg", "movibbbb.jpg", "movicccc.jpg"}));
  for (int i = 0; i < 3; ++i) {
    const auto piece = ParsePiece(dir.Read("out/" + r.names[static_cast<size_t>(i)]));
    EXPECT_EQ(piece.header.piece_number, i + 1);
    EXPECT_EQ(piece.payload, source.substr(static_cast<size_t>(i) * 1024, 1024));
  }
}

// Another run holds an output (its log, or the piece it is writing): this run is refused with
// the file named, and the other run's file keeps every byte.
TEST_F(SplitSafetyTest, OutputsInUseByAnotherRunAreNeitherWrittenNorTruncated) {
  for (const std::string held : {"movie.log", "movie.001"}) {
    SCOPED_TRACE(held);
    fs::remove_all(dir.path("out"));
    fs::create_directories(dir.path("out"));
    SplitParams p = Params();
    p.ask_before_overwrite = false;  // replacing is allowed: only the lock protects the file
    File other = File::Create(dir.path("out/" + held));
    other.Write("the other run's bytes");
    try {
      Run(p);
      ADD_FAILURE() << "no error";
    } catch (const FsError& e) {
      EXPECT_EQ(std::string(e.what()),
                "ファイル " + dir.path("out/" + held) + " は他の処理で使用中です");
    }
    EXPECT_EQ(dir.Read("out/" + held), "the other run's bytes");
    if (held == "movie.log") {
      // Refused before the first piece.
      EXPECT_EQ(fs::directory_iterator(dir.path("out"))->path().filename(), "movie.log");
      EXPECT_FALSE(dir.Exists("out/movie.000"));
    } else {
      EXPECT_EQ(Lines(dir.Read("out/movie.log")).back(), "movie.000,1,0,1024");
    }
  }
}

// A second split into the same folder under the same base is kept out until the first one has
// written its CRC32 list: the log stays locked to the end.
TEST_F(SplitSafetyTest, TheLogStaysLockedUntilTheCrc32ListIsWritten) {
  SplitParams p = Params();
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  int checked = 0;
  progress.hook = [&](const std::string& title) {
    if (title != "CRC32リストの作成中") return;
    const int fd = ::open(dir.path("out/movie.log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
    ++checked;
  };
  ASSERT_EQ(Run(p).result, 0);
  EXPECT_EQ(checked, 3);
  EXPECT_TRUE(dir.Exists("out/movie.crc"));
}

// The log is on disk, one write per line group, before each piece is begun: the opening lines
// before the first piece, and the row of every finished piece before the next one.
TEST_F(SplitSafetyTest, TheLogIsOnDiskBeforeEachPieceIsBegun) {
  SplitParams p = Params();
  const std::string log_path = dir.path("out/movie.log");
  const std::string opening =
      "DivideLog for Vornadel\r\n[FileName]\r\nsrc.bin\r\n[FileSize]\r\n3000\r\n[SplitFiles]\r\n";
  const std::vector<std::string> rows = {"movie.000,1,0,1024\r\n", "movie.001,2,1024,1024\r\n",
                                         "movie.002,3,2048,952\r\n"};
  std::vector<std::string> log_writes;
  std::map<std::string, std::string> log_at_piece_start;
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t n) {
    if (path == log_path) log_writes.push_back(std::to_string(offset) + "+" + std::to_string(n));
    if (path != log_path && offset == 0)
      log_at_piece_start.emplace(NameOf(path), ReadFile(log_path));
    return 0;
  });
  ASSERT_EQ(Run(p).result, 0);
  File::SetWriteFaultForTesting(nullptr);

  EXPECT_EQ(log_at_piece_start["movie.000"], opening);
  EXPECT_EQ(log_at_piece_start["movie.001"], opening + rows[0]);
  EXPECT_EQ(log_at_piece_start["movie.002"], opening + rows[0] + rows[1]);
  // One write each: the opening lines, every row, the closing lines.
  size_t at = 0;
  std::vector<std::string> expected;
  for (const std::string& text :
       {opening, rows[0], rows[1], rows[2], std::string("[FileCRC]\r\nXXXX\r\n")}) {
    expected.push_back(std::to_string(at) + "+" + std::to_string(text.size()));
    at += text.size();
  }
  EXPECT_EQ(log_writes, expected);
}

// A source that shrinks or grows while it is split is not the file its set would describe: the
// run stops with an error naming it, the piece being written is removed, and the log never
// gets its "[FileCRC]" (a script's `split && rm source` stops there).
TEST_F(SplitSafetyTest, ASourceThatChangesSizeStopsTheSplit) {
  for (const uintmax_t new_size : {uintmax_t{1500}, uintmax_t{4000}}) {
    SCOPED_TRACE(new_size);
    SplitParams p = Params();
    const std::string second = dir.path("out/movie.001");
    File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t) {
      if (path == second && offset == 0) fs::resize_file(dir.path("src.bin"), new_size);
      return 0;
    });
    std::string text;
    try {
      Run(p);
    } catch (const FsError& e) {
      text = e.what();
    }
    File::SetWriteFaultForTesting(nullptr);
    EXPECT_EQ(text, "ファイル " + second + " の書き込み中: 元のファイル " + dir.path("src.bin") +
                        " のサイズが処理中に変わりました（3,000 Bytes から " +
                        (new_size == 1500 ? "1,500" : "4,000") +
                        " Bytes）。書きかけのファイルは削除しました");
    EXPECT_TRUE(dir.Exists("out/movie.000"));
    EXPECT_FALSE(dir.Exists("out/movie.001"));
    EXPECT_EQ(ReadFile(dir.path("out/movie.log")).find("[FileCRC]"), std::string::npos);
    fs::remove_all(dir.path("out"));
  }
}

// Names a restore would read as paths never reach a header or a log.
TEST_F(SplitSafetyTest, NamesThatReadAsPathsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string source_name;  // "" keeps src.bin
    std::string base;
    std::string extension;
    std::string rename_prefix;
    std::string named;  // the text the refusal names
  };
  const std::vector<Case> cases = {
      {"a\\b.txt", "movie", "", "", "a\\b.txt"}, {"C:data.bin", "movie", "", "", "C:data.bin"},
      {"", "my\\set", "", "", "my\\set"},        {"", "z:set", "", "", "z:set"},
      {"", "sub/set", "", "", "sub/set"},        {"", "movie", ".j\\pg", "", "movie000.j\\pg"},
      {"", "movie", "", "D:", "D:aaaa.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    SplitParams p = Params();
    if (!c.source_name.empty()) {
      dir.Write(c.source_name, source);
      p.source_path = dir.path(c.source_name);
    }
    p.base = c.base;
    p.extension = c.extension;
    if (!c.rename_prefix.empty()) {
      p.rename_length = 4;
      p.rename_prefix = c.rename_prefix;
    }
    try {
      Run(p);
      ADD_FAILURE() << "not refused";
    } catch (const SplitInputError& e) {
      EXPECT_EQ(std::string(e.what()),
                "名前 '" + c.named +
                    "' は使えません: \\ や / を含む名前、C: のようにドライブ名で"
                    "始まる名前は、復元のときにパスとして読まれます");
    }
    EXPECT_FALSE(dir.Exists("out"));
    EXPECT_EQ(progress.executes, 0);
  }
  // A colon elsewhere is an ordinary character of a name.
  SplitParams p = Params();
  p.base = "10:30 meeting";
  EXPECT_EQ(Run(p).result, 0);
  EXPECT_TRUE(dir.Exists("out/10:30 meeting.000"));
}

}  // namespace
}  // namespace vornadel
