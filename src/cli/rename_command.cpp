// vornadel-cli rename: the ReName tab's listing, renaming to internal names, history and undo.
#include <cstdio>
#include <optional>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/file.h"
#include "common/input_refusals.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/named_output.h"
#include "engines/rename/rename_list.h"

namespace vornadel::cli {
namespace {

const std::vector<OptionDef> kRenameOptions = {
    {"filter", 0, true}, {"history", 0, true}, {"undo", 0, true}, {"yes", 'y', false}};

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
  Session session(parsed.Has("yes"), [](const std::string&) { return false; });

  RenameList list;
  std::vector<std::string> inputs;  // files the run reads, which its history must not be
  if (undo) {
    const std::string history = AbsolutePath(*parsed.Value("undo"));
    list.LoadHistory(history);
    inputs.push_back(history);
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

  // The history is written as the renames happen, each line on disk before its rename: it is
  // refused when it would replace a file that the run reads, and asked for when it would replace
  // another file.
  std::optional<RenameJournal> journal;
  if (const auto file = parsed.Value("history")) {
    const std::string path = WithHistoryExtension(AbsolutePath(*file));
    const std::vector<std::string> named = list.NamedPaths();
    inputs.insert(inputs.end(), named.begin(), named.end());
    if (!MayWriteNamedOutput(path, inputs, session.messages)) return kExitFailed;
    journal.emplace(path, EntryExists(path), list.line(0));
  }
  if (const std::string cut = list.CutLine(); !cut.empty()) {
    ShowError(session.messages, FormatText(kCutHistoryLineText, {QuotedInput(cut)}));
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
      list.Undo(session.messages, false, line_done, journal ? &*journal : nullptr);
    } else {
      list.Start(session.messages, false, line_done, journal ? &*journal : nullptr);
    }
  } catch (const RenameInterrupted&) {
    interrupted = true;
  }
  if (journal) journal->Close();
  if (interrupted) return AfterRun(kExitInterrupted);
  if (undo) {
    if (list.left_unrestored() > 0) {
      ReportLine(std::to_string(list.left_unrestored()) +
                 " files were not given their old names back (\"Failed\" or \"Not Found\" "
                 "under both names)");
      return kExitFailed;
    }
    return kExitOk;
  }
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
