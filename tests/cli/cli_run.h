// Runs the built vornadel-cli as a user would: in a folder of the test's choice, standard input
// not a terminal, standard output and error captured.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace vornadel::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// n random bytes, the same for the same seed: the content of a test's source file.
inline std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The names in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The environment of a run: the tests' own, without the variables that choose the language (the
// texts are then the Japanese ones of the C locale) and with the user's configuration folder
// in cwd/.config, so that neither the developer's language nor their settings change a run.
// changes are then applied: "NAME=value" sets, a bare "NAME" removes.
inline std::vector<std::string> CliEnvironment(const std::string& cwd,
                                               const std::vector<std::string>& changes) {
  std::vector<std::string> changed = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C",
                                      "XDG_CONFIG_HOME=" + cwd + "/.config"};
  changed.insert(changed.end(), changes.begin(), changes.end());
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : changed) {
    std::erase_if(environment,
                  [&](const std::string& entry) { return name_of(entry) == name_of(change); });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

// Runs the built program in folder cwd with stdin from /dev/null and the environment of
// CliEnvironment, and kills it when it has not ended after limit (status -1 then): a run that
// waits on a FIFO fails instead of hanging the tests.
inline CliRun RunCli(const std::string& cwd, const std::vector<std::string>& args,
                     std::chrono::seconds limit = std::chrono::seconds(300),
                     const std::vector<std::string>& environment_changes = {}) {
  const TempDir io;
  const std::string out_path = io.path("out");
  const std::string err_path = io.path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> argv_text = {VORNADEL_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = CliEnvironment(cwd, environment_changes);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  CliRun run;
  if (posix_spawn(&pid, VORNADEL_CLI_PATH, &actions, nullptr, argv.data(), envp.data()) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wait_status = 0;
    bool killed = false;
    while (waitpid(pid, &wait_status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wait_status, 0);
        killed = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = !killed && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadAll(out_path);
  run.err = ReadAll(err_path);
  return run;
}

}  // namespace vornadel::testing
