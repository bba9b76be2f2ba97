/*
 * Shared setup for the command functions: a Session pairs the terminal progress with a message
 * sink that answers from --yes or a terminal on standard input, CamouflageFolderOption resolves
 * the disguise folder, and AfterRun turns any interrupted run into the interrupted status with one
 * report line.
 */
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "engines/split/split_checks.h"
#include "format/camouflage.h"
#include "settings/start_folder.h"

namespace vornadel::cli {

Session::Session(bool assume_yes, TerminalProgress::CountsBytes counts_bytes)
    : progress(StderrIsTerminal(), std::move(counts_bytes)),
      messages(assume_yes, StdinIsTerminal(), &progress) {}

std::string CamouflageFolderOption(const std::optional<std::string>& folder_option) {
  return folder_option ? WithTrailingSeparator(AbsolutePath(*folder_option))
                       : CamouflageFolder(ChooseStartFolder(CurrentFolder()).folder);
}

int AfterRun(int status) {
  // Any status passes unchanged unless Ctrl-C was seen or the caller already chose the interrupted
  // status.
  if (!Interrupted() && status != kExitInterrupted) return status;
  ReportLine("interrupted");
  return kExitInterrupted;
}

}  // namespace vornadel::cli
