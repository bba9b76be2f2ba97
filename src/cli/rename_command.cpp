// vornadel-cli rename: the ReName tab's listing, renaming to internal names, history and undo.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/file.h"
#include "common/input_refusals.h"
#include "engines/rename_list.h"

namespace vornadel::cli {
namespace {

const std::vector<OptionDef> kRenameOptions = {
    {"filter", 0, true}, {"history", 0, true}, {"undo", 0, true}};

// Ctrl-C between two files: the run stops after the file in hand.
struct RenameInterrupted {};

}  // namespace

int RunRename(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kRenameOptions);
  const bool undo = parsed.Has("undo");
  if (undo) {
    parsed.ExpectPositionals(0, 0, "");
    if (parsed.Has("filter")) throw UsageError("option --filter cannot go with --undo");
  } else {
    parsed.ExpectPositionals(1, 1, "FOLDER");
  }
  Session session(false, [](const std::string&) { return false; });

  RenameList list;
  if (undo) {
    list.LoadHistory(AbsolutePath(*parsed.Value("undo")));
  } else {
    std::string folder = AbsolutePath(parsed.positionals()[0]);
    std::vector<std::string> history;
    if (!list.List(folder, history, parsed.Value("filter").value_or("*.*"))) {
      ShowError(session.messages, kFolderNotFoundText);
      return kExitFailed;
    }
  }
  if (list.size() <= 1) {
    // The engine refuses a list without files with its own message.
    list.Start(session.messages, false);
    return kExitFailed;
  }

  // Lines go out through the buffer of standard output (a terminal shows each line at once),
  // which is flushed before every report on standard error.
  PrintLine(list.line(0));
  const auto line_done = [&list](size_t line) {
    PrintLine(list.line(line));
    if (Interrupted()) throw RenameInterrupted{};
  };
  bool interrupted = false;
  try {
    if (undo) {
      list.Undo(session.messages, false, line_done);
    } else {
      list.Start(session.messages, false, line_done);
    }
  } catch (const RenameInterrupted&) {
    interrupted = true;
  }
  // The history keeps what was renamed, also after Ctrl-C, so that it can be undone.
  if (const auto file = parsed.Value("history")) {
    list.SaveHistory(WithHistoryExtension(AbsolutePath(*file)));
  }
  if (interrupted) return AfterRun(kExitInterrupted);
  size_t failed = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list.line(i).ends_with(kFailedMarker)) ++failed;
  }
  if (failed > 0) {
    ReportLine(std::to_string(failed) +
               " files could not be renamed (\"Failed\"): a file of the new name exists, or a "
               "name holds \" > \" or cannot be used here; they keep their names");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vornadel::cli
