// vornadel-cli mount: a set shown as its source file through FUSE, and restore --resume.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "cli/cli_run.h"
#include "engines/restore_fixture.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::BuiltSet;
using testing::CliRun;
using testing::Contains;
using testing::EveryKindOfSet;
using testing::ReadAll;
using testing::ReadFirstHeader;
using testing::RunCli;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

bool IsMounted(const std::string& folder) {
  const std::string table = ReadAll("/proc/self/mountinfo");
  return Contains(table, " " + fs::path(folder).lexically_normal().string() + " ");
}

// Reads n bytes at offset of the file at path: the bytes, or the errno of a failed read.
struct PreadResult {
  std::string bytes;
  int error = 0;
};
PreadResult PreadAt(const std::string& path, uint64_t offset, size_t n) {
  PreadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  result.bytes.resize(n);
  size_t got = 0;
  while (got < n) {
    const ssize_t r =
        ::pread(fd, result.bytes.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      result.error = errno;
      break;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  result.bytes.resize(got);
  ::close(fd);
  return result;
}

// `vornadel-cli mount ... -f` running in the background of the test. Stop() sends Ctrl-C; the
// destructor makes sure that nothing stays mounted whatever happened.
class ForegroundMount {
 public:
  ForegroundMount(const std::string& cwd, std::vector<std::string> args)
      : err_path_(io_.path("err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    args.insert(args.begin(), VORNADEL_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, VORNADEL_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ForegroundMount() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until path exists (the mount is in place) or the program ended.
  bool WaitFor(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(path)) return true;
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Ctrl-C, then the exit status.
  int Stop() {
    if (pid_ <= 0) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    ::kill(pid_, SIGINT);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  std::string err() const { return ReadAll(err_path_); }

 private:
  TempDir io_;
  std::string err_path_;
  pid_t pid_ = -1;
  int status_ = 0;
};

class MountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "/dev/fuse is absent or not usable here: the mount cannot be tested";
    }
    fs::create_directories(dir_.path("mnt"));
    fs::create_directories(dir_.path("pieces"));
  }
  void TearDown() override {
    // Never leave a mount behind, even after a failed expectation.
    if (IsMounted(dir_.path("mnt"))) Unmount();
  }
  CliRun Unmount() const {
    const TempDir io;
    CliRun run;
    const std::string command = "fusermount3 -u '" + dir_.path("mnt") + "' 2>" + io.path("err");
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadAll(io.path("err"));
    return run;
  }
  // Skips the test when the system does not let this process mount.
  void SkipWhenMountingIsRefused(const std::string& err) {
    if (Contains(err, "cannot mount")) GTEST_SKIP() << "mounting is not permitted here: " << err;
  }

  TempDir dir_;
};

// Each kind of set is shown as its source: whole and at random places. The mount command
// returns once the file is there, and fusermount3 -u leaves nothing mounted.
TEST_F(MountTest, EveryKindOfSetShowsItsSource) {
  const auto [plain, camouflage, wrapped, protected_set] = EveryKindOfSet();
  const std::pair<const char*, SetRecipe> cases[] = {{"plain", plain},
                                                     {"camouflage", camouflage},
                                                     {"wrapped", wrapped},
                                                     {"protected", protected_set}};
  const std::string source = SourceBytes(1'500'000);
  dir_.Write("answer.txt", "あお\n");
  std::mt19937 random(5);
  for (const auto& [label, recipe] : cases) {
    SCOPED_TRACE(label);
    TempDir pieces;
    const BuiltSet set = WriteSet(pieces, source, {400'000, 700'000, 0, 400'000}, recipe);
    std::vector<std::string> args = {"mount", pieces.path(set.names[0]), "mnt"};
    if (!recipe.question.empty()) args.insert(args.end(), {"--answer-file", "answer.txt"});
    const CliRun run = RunCli(dir_.folder(), args);
    SkipWhenMountingIsRefused(run.err);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = dir_.path("mnt/data.bin");
    EXPECT_EQ(run.out, file + "\n");
    EXPECT_EQ(fs::file_size(file), source.size());
    EXPECT_TRUE(ReadAll(file) == source);
    for (int i = 0; i < 40; ++i) {
      const size_t offset = random() % source.size();
      const size_t n = 1 + random() % 300'000;
      const PreadResult part = PreadAt(file, offset, n);
      ASSERT_EQ(part.error, 0);
      ASSERT_TRUE(part.bytes == source.substr(offset, n)) << offset << "+" << n;
    }
    // Read-only: nothing can be written or created.
    EXPECT_LT(::open(file.c_str(), O_WRONLY), 0);
    EXPECT_LT(::open(dir_.path("mnt/new").c_str(), O_WRONLY | O_CREAT, 0600), 0);
    const CliRun unmount = Unmount();
    EXPECT_EQ(unmount.status, 0) << unmount.err;
    EXPECT_FALSE(IsMounted(dir_.path("mnt")));
    EXPECT_TRUE(fs::is_empty(dir_.path("mnt")));
  }
}

// More pieces than the mount keeps open, read whole and by several readers at once at random
// places across piece boundaries: every read gives the source bytes, while the piece files are
// closed and opened again behind them.
TEST_F(MountTest, ManyPiecesReadBySeveralReadersAtOnce) {
  const std::string source = SourceBytes(1'400'000);
  TempDir pieces;
  const BuiltSet set = WriteSet(pieces, source, std::vector<size_t>(7, 200'000), SetRecipe{});
  const CliRun run = RunCli(dir_.folder(), {"mount", pieces.path(set.names[0]), "mnt"});
  SkipWhenMountingIsRefused(run.err);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string file = dir_.path("mnt/data.bin");
  EXPECT_TRUE(ReadAll(file) == source);
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    readers.emplace_back([&, seed] {
      std::mt19937 random(seed);
      for (int i = 0; i < 200; ++i) {
        const size_t offset = random() % source.size();
        const size_t n = 1 + random() % 700'000;
        const PreadResult part = PreadAt(file, offset, n);
        if (part.error != 0 || part.bytes != source.substr(offset, n)) ++wrong;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(ReadAll(file) == source);
  EXPECT_EQ(Unmount().status, 0);
}

// A damaged piece gives EIO for its own range only, with one line on standard error; Ctrl-C on
// a foreground mount unmounts.
TEST_F(MountTest, ADamagedPieceFailsOnlyForItsRange) {
  const std::string source = SourceBytes(900'000);
  TempDir pieces;
  const BuiltSet set = WriteSet(pieces, source, {300'000, 300'000, 300'000}, SetRecipe{});
  std::string damaged = pieces.Read(set.names[1]);
  damaged[damaged.size() - 5000] ^= 0x10;
  pieces.Write(set.names[1], damaged);

  ForegroundMount mount(dir_.folder(), {"mount", pieces.path(set.names[0]), "mnt", "-f"});
  const std::string file = dir_.path("mnt/data.bin");
  if (!mount.WaitFor(file)) {
    SkipWhenMountingIsRefused(mount.err());
    FAIL() << mount.err();
  }
  const PreadResult head = PreadAt(file, 1000, 5000);
  EXPECT_EQ(head.error, 0);
  EXPECT_TRUE(head.bytes == source.substr(1000, 5000));
  EXPECT_EQ(PreadAt(file, 300'000, 10).error, EIO);
  EXPECT_EQ(PreadAt(file, 599'999, 1).error, EIO);
  const PreadResult tail = PreadAt(file, 600'000, 300'000);
  EXPECT_EQ(tail.error, 0);
  EXPECT_TRUE(tail.bytes == source.substr(600'000));
  EXPECT_EQ(PreadAt(file, 300'000, 10).error, EIO);

  EXPECT_EQ(mount.Stop(), 0);
  EXPECT_FALSE(IsMounted(dir_.path("mnt")));
  EXPECT_TRUE(fs::is_empty(dir_.path("mnt")));
  const std::string err = mount.err();
  EXPECT_EQ(err, "vornadel-cli: エラー: data.001 のＣＲＣが違います\n");
}

TEST_F(MountTest, RefusesWhatItCannotMount) {
  const std::string source = SourceBytes(5000);
  TempDir pieces;
  const BuiltSet set = WriteSet(pieces, source, {2000, 3000}, SetRecipe{});
  fs::create_directories(dir_.path("full"));
  dir_.Write("full/file.txt", "x");
  dir_.Write("plain.txt", "x");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"mount", pieces.path(set.names[0]), "full"},
       "the mount point " + dir_.path("full") + " is not an empty folder"},
      {{"mount", pieces.path(set.names[0]), "plain.txt"},
       "the mount point " + dir_.path("plain.txt") + " is not a folder"},
      {{"mount", pieces.path(set.names[1]), "mnt"},
       pieces.path(set.names[1]) + " is piece 2 of its set, not the first piece"},
      {{"mount", pieces.path(set.names[0])}, "mount: missing FIRST_PIECE MOUNTPOINT"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(dir_.folder(), c.args);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
  }
  EXPECT_FALSE(IsMounted(dir_.path("mnt")));
}

// restore --resume after a restore while deleting was killed: the output holds the deleted pieces
// and part of the next one written after its last sync; the resume cuts it back and finishes. A
// shorter output is refused and nothing is deleted.
TEST(ResumeCliTest, FinishesAnInterruptedRestoreWhileDeleting) {
  const std::vector<size_t> sizes = {3000, 2000, 4000, 1000};
  const std::string source = SourceBytes(10'000);
  TempDir dir;
  fs::create_directories(dir.path("pieces"));
  fs::create_directories(dir.path("out"));
  TempDir pieces;
  const BuiltSet set = WriteSet(pieces, source, sizes, SetRecipe{});
  fs::remove(pieces.path(set.names[0]));
  fs::remove(pieces.path(set.names[1]));

  // The record of a restore killed after it had synced the first two pieces and deleted them.
  const Header set_header = ReadFirstHeader(pieces.path(set.names[2]));
  dir.Write("out/data.bin", source.substr(0, 5000));
  testing::WriteInterruptedRestoreRecord(dir.path("out/data.bin"), set_header, 5000, 3);
  dir.Write("out/data.bin", source.substr(0, 4990));
  const CliRun short_run = RunCli(
      dir.folder(), {"restore", pieces.path("data.003"), "--resume", "--delete", "-o", "out"});
  EXPECT_EQ(short_run.status, 1);
  EXPECT_TRUE(Contains(short_run.err, "4,990 バイト目から 4,999 バイト目まで")) << short_run.err;
  EXPECT_TRUE(Contains(short_run.err, "nothing was restored and no piece was deleted"));
  EXPECT_TRUE(pieces.Exists("data.002") && pieces.Exists("data.003"));
  EXPECT_TRUE(dir.Read("out/data.bin") == source.substr(0, 4990));

  dir.Write("out/data.bin", source.substr(0, 7000));
  const CliRun run = RunCli(
      dir.folder(), {"restore", pieces.path("data.003"), "--resume", "--delete", "-o", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.path("out/data.bin") + "\n");
  EXPECT_TRUE(
      Contains(run.err, "the output held 7000 bytes; the 2000 after byte 5000 were cut off"))
      << run.err;
  EXPECT_TRUE(dir.Read("out/data.bin") == source);
  EXPECT_FALSE(pieces.Exists("data.002") || pieces.Exists("data.003"));
}

}  // namespace
}  // namespace vornadel
