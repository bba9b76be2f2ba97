// vornadel-cli on a pseudo-terminal: questions answered by typing, the answer read without echo.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::Contains;
using testing::TempDir;

// The program on a pseudo-terminal (standard input, output and error), in folder cwd. Each time
// the output so far ends with a prompt, the next reply is typed.
struct TerminalRun {
  // Exit status of the program, or -1 when forkpty fails or the program ends other than by
  // exiting, as by a signal.
  int status = -1;
  std::string screen;  // everything the terminal showed
};

// Reads the master side until poll waits 60 seconds in vain or read ends, typing one reply per
// prompt in order; replies beyond the prompts stay unused. Unlike RunCli, the child keeps the test
// process's environment, since execv passes environ on unchanged.
TerminalRun RunOnTerminal(const std::string& cwd, const std::vector<std::string>& args,
                          std::vector<std::string> replies) {
  TerminalRun run;
  int master = -1;
  // The child gets the slave side as its controlling terminal and as descriptors 0, 1 and 2; the
  // parent talks to it only through master.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    // _exit rather than return or exit, so the child never goes on into the rest of the test or
    // its destructors; 127 then becomes the status.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<std::string> argv_text = {VORNADEL_CLI_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(VORNADEL_CLI_PATH, argv.data());
    _exit(127);
  }
  size_t reply = 0;
  size_t answered_at = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // Only a guard against a program that hangs; nothing here measures time.
    if (poll(&fd, 1, 60'000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has ended
    run.screen.append(buffer, static_cast<size_t>(n));
    // Only output after the last typed reply is searched, so a prompt already answered, still
    // present in screen, is not answered a second time.
    const std::string fresh = run.screen.substr(answered_at);
    const bool prompt = fresh.find("[y/N] ") != std::string::npos ||
                        fresh.find("回答: ") != std::string::npos ||
                        fresh.find("回答 (確認): ") != std::string::npos;
    if (prompt && reply < replies.size()) {
      const std::string line = replies[reply++] + "\n";
      if (write(master, line.data(), line.size()) < 0) break;
      // Any echo of the reply lands after this mark, and the next reply waits for a prompt printed
      // after it.
      answered_at = run.screen.size();
    }
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  close(master);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return run;
}

// The split asks for the answer and then for its confirmation, hence two replies; --crc32 never
// keeps the CRC32 list question away. The answer missing from screen shows it was read without
// echo, on split and on restore alike.
TEST(CliTerminalTest, AnswerIsTypedTwiceWithoutEchoAndAskedOnRestore) {
  const TempDir dir;
  const std::string source(200'000, 's');
  dir.Write("src.bin", source);
  TerminalRun run = RunOnTerminal(
      dir.folder(),
      {"split", "src.bin", "-o", "pieces", "-s", "100", "--question", "Q?", "--crc32", "never"},
      {"open-sesame", "open-sesame"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_TRUE(Contains(run.screen, "回答 (確認): ")) << run.screen;
  EXPECT_FALSE(Contains(run.screen, "open-sesame")) << run.screen;

  run = RunOnTerminal(dir.folder(), {"restore", "pieces/src.000", "-o", "out"}, {"open-sesame"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_TRUE(Contains(run.screen, "Q?")) << run.screen;
  EXPECT_FALSE(Contains(run.screen, "open-sesame")) << run.screen;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);

  // Two different answers: nothing is written.
  run = RunOnTerminal(dir.folder(),
                      {"split", "src.bin", "-o", "other", "-s", "100", "--question", "Q?"},
                      {"one", "two"});
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_FALSE(dir.Exists("other/src.000"));
}

// An n to the CRC32 list question still splits, only without src.crc; an n to replacing an
// existing piece refuses with status 1, and because the question was really asked, no hint about
// -y is printed.
TEST(CliTerminalTest, QuestionsAreAskedOnTheTerminal) {
  const TempDir dir;
  dir.Write("src.bin", std::string(200'000, 's'));
  TerminalRun run = RunOnTerminal(
      dir.folder(), {"split", "src.bin", "-o", "pieces", "-s", "100", "--crc32", "ask"}, {"n"});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_TRUE(Contains(run.screen, "CRC32のリストを作成しますか？ [y/N] ")) << run.screen;
  EXPECT_FALSE(dir.Exists("pieces/src.crc"));

  // pieces/ is left from the first run, so only the file under the first piece's name has to be
  // written.
  dir.Write("pieces/src.000", "keep");
  run = RunOnTerminal(dir.folder(), {"split", "src.bin", "-o", "pieces", "-s", "100"}, {"n"});
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_FALSE(Contains(run.screen, "pass -y")) << run.screen;
  EXPECT_EQ(dir.Read("pieces/src.000"), "keep");

  run = RunOnTerminal(dir.folder(), {"split", "src.bin", "-o", "pieces", "-s", "100"}, {"y"});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(dir.Read("pieces/src.000"), "keep");
  // The progress bar is drawn on a terminal.
  EXPECT_TRUE(Contains(run.screen, "分割中")) << run.screen;
}

}  // namespace
}  // namespace vornadel
