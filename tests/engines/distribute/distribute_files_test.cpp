/*
 * Exercises DistributeFiles, which moves the regular files of a folder into numbered subfolders
 * whose combined size stays below a megabyte limit and writes an index page into each, and
 * RunDistribution, which checks the user's folder and size text before running it and shows the
 * closing notices. Each fixture test builds files in a TempDir, runs the engine with a
 * RecordingProgress and ScriptedMessages, then inspects the subfolders, the pages, the result
 * counters and what the sinks recorded. Expected pages come from IndexPageLines joined with CRLF,
 * so these tests pin the page order and content rather than the HTML itself.
 */
#include "engines/distribute/distribute_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "engines/distribute/index_page.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::TempDir;
using Names = std::vector<std::string>;

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;
// A megabyte of the limit is kMiB bytes: 2048 MB is 2^31 bytes in
// SizesAndLimitsBeyondThirtyTwoBits.
constexpr int64_t kGiB = 1024 * kMiB;

// A file of the given size; large ones are sparse, so they cost no disk space.
void MakeFile(const TempDir& dir, const std::string& name, int64_t size) {
  dir.Write(name, "");
  fs::resize_file(dir.path(name), static_cast<uintmax_t>(size));
}

// The files (not folders) directly in folder, sorted by byte order.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Subfolders are skipped, so the result lists only the files left at that level.
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

// Builds the exact bytes an engine-written page should hold: each line of IndexPageLines for url
// path "./", joined with CRLF, names in the order given.
std::string PageText(const Names& names, int layout = kIndexLayoutList) {
  std::string text;
  for (const std::string& line : IndexPageLines("./", layout, names)) text += line + "\r\n";
  return text;
}

// Only folder, limit and url path are set; random and layout keep their defaults, which the first
// test shows to be file order and the list layout.
DistributeParams Params(const TempDir& dir, int64_t megabytes) {
  DistributeParams p;
  p.folder = dir.folder();
  p.megabytes = megabytes;
  p.url_path = "./";
  return p;
}

class DistributeFilesTest : public ::testing::Test {
 protected:
  // An empty RandomIndex is passed when a test does not script the draw; with random set the
  // engine then draws on its own, as ClockSeededRunsDifferAndPagesStaySorted relies on.
  DistributeResult Run(const DistributeParams& p, const RandomIndex& random = {}) {
    return DistributeFiles(p, progress, messages, random);
  }
  TempDir dir;
  RecordingProgress progress;
  ScriptedMessages messages;
};

// 400 KiB + 400 KiB = 800 KiB stays below the 1 MiB limit, but adding c would make 1200 KiB, so c
// opens 001.
TEST_F(DistributeFilesTest, InOrderFillsEachSubfolderBelowTheLimit) {
  MakeFile(dir, "a.jpg", 400 * kKiB);
  MakeFile(dir, "b.jpg", 400 * kKiB);
  MakeFile(dir, "c.jpg", 400 * kKiB);
  fs::create_directory(dir.path("old"));  // folders are never distributed
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_TRUE(r.completed());
  EXPECT_EQ(r.folders, 2);
  EXPECT_EQ(r.files_handled, 3);
  EXPECT_EQ(r.moves_failed, 0);
  EXPECT_EQ(FilesIn(dir.path("000")), (std::set<std::string>{"a.jpg", "b.jpg", "index.html"}));
  EXPECT_EQ(FilesIn(dir.path("001")), (std::set<std::string>{"c.jpg", "index.html"}));
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"a.jpg", "b.jpg"}));
  EXPECT_EQ(dir.Read("001/index.html"), PageText({"c.jpg"}));
  EXPECT_TRUE(FilesIn(dir.folder()).empty());
  EXPECT_TRUE(fs::is_directory(dir.path("old")));
  EXPECT_FALSE(dir.Exists("002"));
  // One Progress call per file, the last at position 3 of a maximum of 3, framed by one execute
  // and one finish.
  EXPECT_EQ(progress.executes, 1);
  EXPECT_EQ(progress.finishes, 1);
  EXPECT_EQ(progress.maximum, 3);
  ASSERT_EQ(progress.calls.size(), 3u);
  EXPECT_EQ(progress.calls[2].position, 3);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DistributeFilesTest, RandomOrderChangesTheSetsButKeepsEachPageSorted) {
  MakeFile(dir, "a.jpg", 400 * kKiB);
  MakeFile(dir, "b.jpg", 400 * kKiB);
  MakeFile(dir, "c.jpg", 400 * kKiB);
  DistributeParams p = Params(dir, 1);
  p.random = true;
  p.layout = kIndexLayoutThumbnails;
  std::vector<size_t> counts;
  // Always the last pending file: c, b, a.
  const DistributeResult r = Run(p, [&](size_t count) {
    counts.push_back(count);
    // The callback gets the number of files still pending and returns the index to move next;
    // count - 1 always picks the last.
    return count - 1;
  });
  EXPECT_TRUE(r.completed());
  EXPECT_EQ(counts, (std::vector<size_t>{3, 2, 1}));
  // c and b total 800 KiB in 000; a would reach 1200 KiB, so it opens 001.
  EXPECT_EQ(FilesIn(dir.path("000")), (std::set<std::string>{"b.jpg", "c.jpg", "index.html"}));
  EXPECT_EQ(FilesIn(dir.path("001")), (std::set<std::string>{"a.jpg", "index.html"}));
  // The page lists b before c although c moved first.
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"b.jpg", "c.jpg"}, kIndexLayoutThumbnails));
}

TEST_F(DistributeFilesTest, ClockSeededRunsDifferAndPagesStaySorted) {
  // Twenty files of 1 MiB, limit 10 MB: nine files a folder. Two clock-seeded runs with the
  // same sets are as likely as drawing the same 9 of 20 twice; a few tries make a spurious
  // failure practically impossible.
  std::set<std::set<std::string>> first_folders;
  // Stops as soon as two different sets for 000 have been seen, after at most four runs.
  for (int run = 0; run < 4 && first_folders.size() < 2; ++run) {
    TempDir d;
    for (char c = 'a'; c < 'a' + 20; ++c) MakeFile(d, std::string(1, c) + ".bin", kMiB);
    // Ten 1 MiB files would reach the 10 MB limit, so 000 and 001 take nine each and 002 the last
    // two.
    DistributeParams p = Params(d, 10);
    p.random = true;
    // No RandomIndex argument, so the engine's own draw is used.
    ASSERT_TRUE(DistributeFiles(p, progress, messages).completed());
    for (const char* sub : {"000", "001", "002"}) {
      std::set<std::string> files = FilesIn(d.path(sub));
      files.erase("index.html");
      Names sorted(files.begin(), files.end());  // single-letter names: byte order is the order
      EXPECT_EQ(d.Read(std::string(sub) + "/index.html"), PageText(sorted)) << sub;
      if (std::string(sub) == "000") first_folders.insert(files);
    }
  }
  EXPECT_EQ(first_folders.size(), 2u);
}

// A file joins the current subfolder only while the total stays strictly below the limit: a alone
// is exactly 1 MiB, so it cannot go into the empty 000 and opens 001, leaving 000 with just its
// page.
TEST_F(DistributeFilesTest, FileOfExactlyTheLimitGetsAFolderOfItsOwn) {
  MakeFile(dir, "a.bin", kMiB);
  MakeFile(dir, "b.bin", kMiB - 1);
  MakeFile(dir, "c.bin", 1);
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_EQ(dir.Read("000/index.html"), PageText({}));
  EXPECT_EQ(FilesIn(dir.path("000")), std::set<std::string>{"index.html"});
  EXPECT_EQ(FilesIn(dir.path("001")), (std::set<std::string>{"a.bin", "index.html"}));
  // b alone is below the limit; b + c reaches it.
  EXPECT_EQ(FilesIn(dir.path("002")), (std::set<std::string>{"b.bin", "index.html"}));
  // b + c is exactly 1 MiB, so c cannot join b and opens 003.
  EXPECT_EQ(FilesIn(dir.path("003")), (std::set<std::string>{"c.bin", "index.html"}));
  EXPECT_EQ(r.folders, 4);
}

// With no files, 000 is still created with an empty page and counted as one folder.
TEST_F(DistributeFilesTest, EmptyFolderGetsAnEmptyFirstPage) {
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_TRUE(r.completed());
  EXPECT_EQ(r.folders, 1);
  EXPECT_EQ(dir.Read("000/index.html"), PageText({}));
  EXPECT_EQ(progress.finishes, 1);
}

TEST_F(DistributeFilesTest, SizesAndLimitsBeyondThirtyTwoBits) {
  // Limit 2048 MB = 2^31 bytes: a + b = 2^31 - 1 fits, c would reach the limit.
  MakeFile(dir, "a.bin", kGiB);
  MakeFile(dir, "b.bin", kGiB - 1);
  MakeFile(dir, "c.bin", 1);
  MakeFile(dir, "d.bin", 3 * kGiB);  // above the limit: a subfolder of its own
  Run(Params(dir, 2048));
  // c cannot join 000, and d cannot join c since 1 byte + 3 GiB passes the limit, so d opens 002.
  EXPECT_EQ(FilesIn(dir.path("000")), (std::set<std::string>{"a.bin", "b.bin", "index.html"}));
  EXPECT_EQ(FilesIn(dir.path("001")), (std::set<std::string>{"c.bin", "index.html"}));
  EXPECT_EQ(FilesIn(dir.path("002")), (std::set<std::string>{"d.bin", "index.html"}));
  // The size check shows the 3 GiB file arrives whole.
  EXPECT_EQ(fs::file_size(dir.path("002/d.bin")), static_cast<uintmax_t>(3 * kGiB));

  TempDir big;
  MakeFile(big, "x.bin", 5 * kGiB);
  MakeFile(big, "y.bin", 1);
  // 8192 MB is 8 GiB, so 5 GiB + 1 byte fits in one subfolder.
  DistributeFiles(Params(big, 8192), progress, messages);
  EXPECT_EQ(FilesIn(big.path("000")), (std::set<std::string>{"x.bin", "y.bin", "index.html"}));
}

// A name already taken in the subfolder makes the move fail: the earlier file is left untouched,
// the source stays in place, and the page still lists it with b.
TEST_F(DistributeFilesTest, FailedMoveLeavesTheFileAndStillListsIt) {
  MakeFile(dir, "a.jpg", 10);
  MakeFile(dir, "b.jpg", 10);
  fs::create_directory(dir.path("000"));
  dir.Write("000/a.jpg", "from an earlier run");
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_EQ(r.moves_failed, 1);
  EXPECT_EQ(dir.Read("000/a.jpg"), "from an earlier run");
  EXPECT_TRUE(dir.Exists("a.jpg"));
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"a.jpg", "b.jpg"}));
}

TEST_F(DistributeFilesTest, StopsBeforeGoingPastZ99AndLeavesTheRest) {
  // With a limit of 0 every file needs a subfolder of its own, and "000" stays empty: 3600
  // subfolders hold 3599 files.
  constexpr int kFiles = 3602;
  // Names f00000 upward, so byte order is number order.
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d", i);
    dir.Write(name, "");
  }
  const DistributeResult r = Run(Params(dir, 0));
  // The 3600 subfolders run from 000 to z99; 000 holds nothing, so f03598 is the last file placed
  // and f03599 onwards stay behind.
  EXPECT_TRUE(r.stopped_past_last_folder);
  EXPECT_FALSE(r.completed());
  EXPECT_EQ(r.folders, 3600);
  EXPECT_EQ(r.files_handled, 3599);
  EXPECT_EQ(FilesIn(dir.path("z99")), (std::set<std::string>{"f03598", "index.html"}));
  EXPECT_EQ(dir.Read("z99/index.html"), PageText({"f03598"}));
  EXPECT_EQ(FilesIn(dir.folder()), (std::set<std::string>{"f03599", "f03600", "f03601"}));
  // Running out of subfolders shows exactly one message and still finishes the progress.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kDistributeOutOfFoldersText);
  EXPECT_EQ(messages.shown[0].caption, "エラー");
  EXPECT_EQ(progress.finishes, 1);
}

// Cancelling takes effect after the file whose progress call returned false, and the current
// subfolder's page is still written with the files moved so far.
TEST_F(DistributeFilesTest, CancelStopsAfterTheFileAndWritesThePage) {
  MakeFile(dir, "a.jpg", 10);
  MakeFile(dir, "b.jpg", 10);
  MakeFile(dir, "c.jpg", 10);
  progress.cancel_at_call = 1;  // the second Progress call returns false
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"a.jpg", "b.jpg"}));
  EXPECT_TRUE(dir.Exists("c.jpg"));
  EXPECT_EQ(progress.finishes, 1);
}

// Names are checked against code page 932 before any folder is made, so an unencodable name throws
// EncodingError with every file still in place.
TEST_F(DistributeFilesTest, NameOutsideCodePage932IsRefusedBeforeAnythingMoves) {
  MakeFile(dir, "a.jpg", 10);
  // A name the test expects code page 932 cannot hold.
  MakeFile(dir, "caf\xC3\xA9.jpg", 10);
  EXPECT_THROW(Run(Params(dir, 1)), EncodingError);
  EXPECT_FALSE(dir.Exists("000"));
  EXPECT_TRUE(dir.Exists("a.jpg"));
}

// A symbolic link at any subfolder name the run could use refuses the whole run up front, even at
// 001 or z99, which two small files would never reach.
TEST_F(DistributeFilesTest, SubfolderThatIsASymbolicLinkRefusesTheRunBeforeAnythingMoves) {
  TempDir outside;
  for (const char* link : {"000", "001", "z99"}) {
    SCOPED_TRACE(link);
    TempDir d;
    MakeFile(d, "a.jpg", 10);
    MakeFile(d, "b.jpg", 10);
    fs::create_directory_symlink(outside.path(""), d.path(link));
    ScriptedMessages m;
    const DistributeResult r = DistributeFiles(Params(d, 1), progress, m);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.files_handled, 0);
    EXPECT_EQ(FilesIn(d.folder()), (std::set<std::string>{"a.jpg", "b.jpg"}));
    // Nothing reached the link target.
    EXPECT_TRUE(fs::is_empty(outside.path("")));
    // 000 is either absent or still only the planted link, never a real folder made in its place.
    EXPECT_FALSE(fs::exists(d.path("000")) && !fs::is_symlink(d.path("000")));
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0].text, LinkedSubfolderRefusalText(link));
    EXPECT_EQ(m.shown[0].caption, "エラー");
  }
  // A dangling link is refused the same way.
  MakeFile(dir, "a.jpg", 10);
  // The target does not exist, so the link dangles.
  fs::create_directory_symlink(outside.path("gone"), dir.path("000"));
  EXPECT_TRUE(Run(Params(dir, 1)).refused);
  EXPECT_TRUE(dir.Exists("a.jpg"));
  // Following the link would have created gone.
  EXPECT_FALSE(fs::exists(outside.path("gone")));
}

// A symbolic link already sitting at the destination name counts as a taken name: the move fails,
// the link stays and its target keeps its content.
TEST_F(DistributeFilesTest, MoveNeverReplacesALinkUnderTheFilesName) {
  TempDir outside;
  outside.Write("victim", "keep me");
  MakeFile(dir, "a.jpg", 10);
  fs::create_directory(dir.path("000"));
  fs::create_symlink(outside.path("victim"), dir.path("000/a.jpg"));
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_EQ(r.moves_failed, 1);
  EXPECT_TRUE(dir.Exists("a.jpg"));
  EXPECT_TRUE(fs::is_symlink(dir.path("000/a.jpg")));
  EXPECT_EQ(outside.Read("victim"), "keep me");
}

// Makes the subfolder "001" a symbolic link to target when the first file has been moved.
class LinkPlantingProgress : public RecordingProgress {
 public:
  LinkPlantingProgress(std::string link, std::string target)
      : link_(std::move(link)), target_(std::move(target)) {}
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    // Position 1 is the call after the first file, so the link appears after 000 was filled but
    // before 001 is needed.
    if (position == 1) fs::create_directory_symlink(target_, link_);
    return RecordingProgress::Progress(position, l1, l2);
  }

 private:
  std::string link_, target_;
};

// a and b total 1200 KiB, so b needs 001, which by then is a link: the run stops with b unmoved,
// still writes 000's page, shows the stop message once and finishes the progress.
TEST_F(DistributeFilesTest, SubfolderThatBecomesALinkDuringTheRunStopsIt) {
  TempDir outside;
  MakeFile(dir, "a.jpg", 600 * kKiB);
  MakeFile(dir, "b.jpg", 600 * kKiB);
  LinkPlantingProgress planting(dir.path("001"), outside.path(""));
  const DistributeResult r = DistributeFiles(Params(dir, 1), planting, messages);
  EXPECT_TRUE(r.stopped_at_link);
  EXPECT_FALSE(r.completed());
  EXPECT_EQ(FilesIn(dir.path("000")), (std::set<std::string>{"a.jpg", "index.html"}));
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"a.jpg"}));
  EXPECT_TRUE(dir.Exists("b.jpg"));
  EXPECT_TRUE(fs::is_empty(outside.path("")));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, LinkedSubfolderStopText("001"));
  EXPECT_EQ(planting.finishes, 1);
}

// Both index.html and INDEX.HTML stay in the source folder untouched, so the subfolders' own pages
// cannot collide with them; their names come back in kept_in_place for the caller to report.
TEST_F(DistributeFilesTest, FilesNamedLikeTheIndexPageStayInTheFolder) {
  dir.Write("index.html", "my own page");
  dir.Write("INDEX.HTML", "another");
  MakeFile(dir, "a.jpg", 10);
  const DistributeResult r = Run(Params(dir, 1));
  EXPECT_TRUE(r.completed());
  EXPECT_EQ(r.files_handled, 1);
  // Byte order puts the upper-case name first.
  EXPECT_EQ(r.kept_in_place, (Names{"INDEX.HTML", "index.html"}));
  EXPECT_EQ(dir.Read("index.html"), "my own page");
  EXPECT_EQ(dir.Read("INDEX.HTML"), "another");
  EXPECT_EQ(FilesIn(dir.path("000")), (std::set<std::string>{"a.jpg", "index.html"}));
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"a.jpg"}));
  EXPECT_TRUE(messages.shown.empty());  // the engine leaves the notice to its caller
}

// Names differing only in case are distinct files here; drawn last-first they move as b, a, A, and
// all fit in 000 at 30 bytes.
TEST_F(DistributeFilesTest, NamesThatDifferOnlyInCaseAreBothDistributed) {
  MakeFile(dir, "a.jpg", 10);
  MakeFile(dir, "A.jpg", 10);
  MakeFile(dir, "b.jpg", 10);
  DistributeParams p = Params(dir, 1);
  p.random = true;
  const DistributeResult r = Run(p, [](size_t count) { return count - 1; });
  EXPECT_EQ(r.files_handled, 3);
  EXPECT_TRUE(FilesIn(dir.folder()).empty());
  EXPECT_EQ(FilesIn(dir.path("000")),
            (std::set<std::string>{"A.jpg", "a.jpg", "b.jpg", "index.html"}));
  // Moved as b, a, A and still listed in one fixed order.
  EXPECT_EQ(dir.Read("000/index.html"), PageText({"A.jpg", "a.jpg", "b.jpg"}));
}

// With announce_end set the kept-in-place notice follows the finished text on a new line; without
// it the notice is shown alone; either way there is exactly one message.
TEST(RunDistributionTest, FilesKeptInPlaceAreNamedInTheNotice) {
  for (const bool announce : {true, false}) {
    SCOPED_TRACE(announce);
    TempDir dir;
    dir.Write("index.html", "mine");
    MakeFile(dir, "a.jpg", 10);
    RecordingProgress progress;
    ScriptedMessages messages;
    std::vector<std::string> history;
    std::string folder = dir.folder();
    // DistributeRequest holds folder and history as lvalues that RunDistribution can rewrite, as
    // ReadsGroupedSizeRecordsFolderAndAnnounces checks.
    DistributeRequest request{folder, history, "1"};
    request.announce_end = announce;
    ASSERT_TRUE(RunDistribution(request, progress, messages).has_value());
    const std::string kept = IndexPageNamesKeptText({"index.html"});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              announce ? std::string(kDistributeFinishedText) + "\n" + kept : kept);
    EXPECT_EQ(messages.shown[0].caption, "情報");
    EXPECT_EQ(dir.Read("index.html"), "mine");
  }
}

TEST(RunDistributionTest, RefusalsMoveNothing) {
  TempDir dir;
  MakeFile(dir, "a.jpg", 10);
  RecordingProgress progress;
  std::vector<std::string> history;
  const struct {
    std::string folder;
    std::string size;
    std::string message;
  } cases[] = {
      {"", "1", kMissingInputText},
      {dir.folder(), "", kMissingInputText},
      {dir.path("missing"), "1", kFolderNotFoundText},
      // A limit below 1 MB would give every file a folder of its own.
      {dir.folder(), "0", kDistributeSizeTooSmallText},
      {dir.folder(), "-5", kDistributeSizeTooSmallText},
  };
  // Each refusal shows one message and leaves a.jpg in place with no 000; the progress sink is
  // shared across cases.
  for (const auto& c : cases) {
    ScriptedMessages messages;
    std::string folder = c.folder;
    DistributeRequest request{folder, history, c.size};
    EXPECT_FALSE(RunDistribution(request, progress, messages).has_value());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.message);
    EXPECT_EQ(messages.shown[0].caption, "エラー");
    EXPECT_TRUE(dir.Exists("a.jpg"));
    EXPECT_FALSE(dir.Exists("000"));
  }
  ScriptedMessages messages;
  std::string folder = dir.folder();
  // A size with a decimal point gets no refusal message: a ConversionError is thrown before
  // anything moves.
  DistributeRequest request{folder, history, "1.5"};
  EXPECT_THROW(RunDistribution(request, progress, messages), ConversionError);
  EXPECT_TRUE(dir.Exists("a.jpg"));
  EXPECT_FALSE(dir.Exists("000"));
}

// The grouped size "1,000" reads as 1000 MB; 600 + 399 = 999 MiB stays below it, so one subfolder
// suffices.
TEST(RunDistributionTest, ReadsGroupedSizeRecordsFolderAndAnnounces) {
  TempDir dir;
  MakeFile(dir, "a.bin", 600 * kMiB);
  MakeFile(dir, "b.bin", 399 * kMiB);
  RecordingProgress progress;
  ScriptedMessages messages;
  std::vector<std::string> history = {"/x/", dir.folder()};
  // The folder is given without its trailing separator; RunDistribution writes back the form equal
  // to dir.folder().
  std::string folder = dir.path("");
  folder.pop_back();
  DistributeRequest request{folder, history, "1,000"};
  request.announce_end = true;
  const std::optional<DistributeResult> r = RunDistribution(request, progress, messages);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->folders, 1);  // 999 MB stays below 1000 MB
  EXPECT_EQ(folder, dir.folder());
  // The folder moves to the front of the history and its older entry is dropped, leaving "/x/"
  // second.
  EXPECT_EQ(history, (std::vector<std::string>{dir.folder(), "/x/"}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "振分けが終了しました");
  EXPECT_EQ(messages.shown[0].caption, "情報");
}

// A clean run shows only the finished notice; a failed move or a cancel shows the failure notice
// with what was left instead; a link planted mid-run shows the stop message, then the failure
// notice; a link present beforehand shows only the refusal.
TEST(RunDistributionTest, AFailedRunShowsTheFailureNoticeAndNeverTheFinishNotice) {
  enum class Fault { None, MoveFails, Cancel, LinkDuringRun, LinkBefore };
  const struct {
    Fault fault;
    std::vector<std::string> texts;  // every message, in order
  } cases[] = {
      {Fault::None, {kDistributeFinishedText}},
      // The failure notice says which files stayed in the folder and why.
      {Fault::MoveFails,
       {std::string(kDistributeFailedText) +
        "\n次のファイルは移動できず、元のフォルダに残っています（目次ページには載っています）:"
        "\n「a.jpg」: サブフォルダ 000 に同じ名前のファイルがあります"}},
      {Fault::Cancel,
       {std::string(kDistributeFailedText) +
        "\n残りの 1 個のファイルは移動しておらず、元のフォルダにあります"}},
      {Fault::LinkDuringRun,
       {LinkedSubfolderStopText("001"),
        std::string(kDistributeFailedText) +
            "\n残りの 1 個のファイルは移動しておらず、元のフォルダにあります"}},
      // A refused run never started: its refusal is the only message.
      {Fault::LinkBefore, {LinkedSubfolderRefusalText("000")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    TempDir dir, outside;
    // At 600 KiB each, b always needs 001, which is where the planted link lands.
    MakeFile(dir, "a.jpg", 600 * kKiB);
    MakeFile(dir, "b.jpg", 600 * kKiB);
    if (c.fault == Fault::MoveFails) {
      fs::create_directory(dir.path("000"));
      dir.Write("000/a.jpg", "from an earlier run");
    }
    if (c.fault == Fault::LinkBefore) {
      fs::create_directory_symlink(outside.path(""), dir.path("000"));
    }
    LinkPlantingProgress planting(dir.path("001"), outside.path(""));
    RecordingProgress plain;
    // The first Progress call returns false, so only a moves and one file remains.
    if (c.fault == Fault::Cancel) plain.cancel_at_call = 0;
    // Only the link-during-run case uses the planting sink; every other case runs with the plain
    // one.
    ProgressSink& progress =
        c.fault == Fault::LinkDuringRun ? static_cast<ProgressSink&>(planting) : plain;
    ScriptedMessages messages;
    std::vector<std::string> history;
    std::string folder = dir.folder();
    DistributeRequest request{folder, history, "1"};
    request.announce_end = true;
    const std::optional<DistributeResult> r = RunDistribution(request, progress, messages);
    ASSERT_TRUE(r.has_value());
    // A refused run never started, so failed() is false for it as for a clean run.
    EXPECT_EQ(r->failed(), c.fault != Fault::None && c.fault != Fault::LinkBefore);
    EXPECT_EQ(messages.texts(), c.texts);
    for (const Message& m : messages.shown) {
      // Only the finished notice uses the caption 情報; every other message uses エラー.
      EXPECT_EQ(m.caption, m.text == kDistributeFinishedText ? "情報" : "エラー") << m.text;
    }
  }
}

// The limit must fit in 32 signed bits: 2147483647 parses, one more throws, as does non-numeric
// text; grouping commas are accepted.
TEST(ParseDistributeMegabytesTest, Values) {
  EXPECT_EQ(ParseDistributeMegabytes("1,000"), 1000);
  EXPECT_EQ(ParseDistributeMegabytes("2147483647"), 2147483647);
  EXPECT_THROW(ParseDistributeMegabytes("2147483648"), ConversionError);
  EXPECT_THROW(ParseDistributeMegabytes("ten"), ConversionError);
}

}  // namespace
}  // namespace vornadel
