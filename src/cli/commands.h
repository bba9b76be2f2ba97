// The commands of vornadel-cli. Each takes the arguments after its name and returns the exit
// status; UsageError means bad usage (status 2), any other exception ends the command with its
// text on one line (status 1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/terminal_messages.h"
#include "cli/terminal_progress.h"
#include "common/path_text.h"  // AbsolutePath for the paths given on the command line
#include "format/crc32_list.h"

namespace vornadel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // also: check found bad or missing pieces
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFileCrc = 3;  // check: the whole file's CRC-16 or size would not match
inline constexpr int kExitCheckStopped = 4;  // check: stopped at a piece of a newer format
// check: pieces are bad or missing, but the recovery files present can repair the set
inline constexpr int kExitRepairable = 5;
inline constexpr int kExitInterrupted = 130;

using Args = std::vector<std::string>;

int RunSplit(const Args& args);
int RunRestore(const Args& args);
int RunCheck(const Args& args);
int RunResplit(const Args& args);
int RunRename(const Args& args);
int RunDistribute(const Args& args);
int RunMount(const Args& args);
int RunRepair(const Args& args);

// --crc32 auto|ask|never as the CRC32 list mode (auto when not given). Throws UsageError for
// another text.
Crc32ListMode Crc32ListModeOption(const std::optional<std::string>& text);

// The sinks of one command run on this terminal.
struct Session {
  Session(bool assume_yes, TerminalProgress::CountsBytes counts_bytes);
  TerminalProgress progress;
  TerminalMessages messages;
};

// The camouflage folder of --camouflage, absolute, with its separator; without the option the
// window's camouflage folder, in the StartFolder of settings/start_folder.h.
std::string CamouflageFolderOption(const std::optional<std::string>& folder_option);

// The exit status after an engine returned: 130 (with a line saying so) after Ctrl-C, else
// status.
int AfterRun(int status);

}  // namespace vornadel::cli
