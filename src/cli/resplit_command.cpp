// vornadel-cli resplit: the Re-split tab's checks and inputs on the command line, then
// ReSplitFile for the pieces chosen by number, by a missing list, or all of them.
#include <algorithm>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "engines/resplit/missing_list.h"
#include "engines/resplit/resplit_engine.h"
#include "engines/resplit/resplit_inputs.h"
#include "engines/resplit/resplit_plan.h"
#include "engines/resplit/resplit_start.h"
#include "format/divide_log_reader.h"

namespace vornadel::cli {
namespace {

// Only --all and --yes are flags; the rest take a value.
const std::vector<OptionDef> kResplitOptions = {
    {"output", 'o', true},   {"pieces", 0, true}, {"missing", 0, true}, {"all", 0, false},
    {"camouflage", 0, true}, {"crc32", 0, true},  {"yes", 'y', false}};

constexpr int64_t kCamouflageSizeLimit = 5'120'000;

}  // namespace

int RunResplit(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kResplitOptions);
  parsed.ExpectPositionals(2, 2, "LOG and SOURCE");
  // Counts the piece choices given, so that --pieces with --all counts 2 and neither counts 0;
  // both are usage errors.
  const int choices = (parsed.Has("pieces") ? 1 : 0) + (parsed.Has("missing") ? 1 : 0) +
                      (parsed.Has("all") ? 1 : 0);
  if (choices != 1) {
    throw UsageError("choose the pieces with exactly one of --pieces LIST, --missing FILE, --all");
  }
  // The --crc32 value is settled before the log or source is touched.
  const Crc32ListMode crc32_mode = Crc32ListModeOption(parsed.Value("crc32"));

  Session session(parsed.Has("yes"), [](const std::string&) { return false; });
  MessageSink& messages = session.messages;

  const std::string log_path = AbsolutePath(parsed.positionals()[0]);
  const std::string source = AbsolutePath(parsed.positionals()[1]);
  // Without --output the target is the source's folder with a trailing separator.
  const std::string target = parsed.Value("output") ? AbsolutePath(*parsed.Value("output"))
                                                    : SuggestedTargetFolder(source);

  // Loading the log, as a change of the log field does.
  const LogLoadResult log = LoadDivideLog(log_path, target);
  // Each outcome other than kLoaded ends the command as failed, without AfterRun, since nothing
  // has run yet.
  switch (log.outcome) {
    case LogLoadOutcome::kNoFile:
      ReportLine(ErrorReportText(OpenErrorText(log_path)));
      return kExitFailed;
    case LogLoadOutcome::kNotALog:
      ReportLine(log_path + " is not a divide log (its first line is not \"" + kDivideLogFirstLine +
                 "\")");
      return kExitFailed;
    case LogLoadOutcome::kFailed:
      ReportLine(ErrorReportText(log.error_text));
      return kExitFailed;
    case LogLoadOutcome::kLoaded:
      break;
  }

  // The plan, chosen as on the tab.
  std::vector<size_t> selected;
  if (const auto def = parsed.Value("pieces")) {
    try {
      selected = SelectRowsByPieceNumbers(log.rows, *def);
    } catch (const ConversionError& error) {
      // A bad piece list becomes a usage error that names the option.
      throw UsageError(std::string("option --pieces: ") + error.what());
    }
  } else if (const auto missing = parsed.Value("missing")) {
    const MissingListResult result = ApplyMissingList(AbsolutePath(*missing), log.rows);
    if (result.refused) {
      ShowError(messages, result.refusal);
      return kExitFailed;
    }
    selected = result.selected;
  } else {
    // --all selects every row index, 0 to rows-1.
    for (size_t i = 0; i < log.rows.size(); ++i) selected.push_back(i);
  }
  ResplitRequest request;
  request.log_path = log_path;
  request.source_path = source;
  request.target_folder = target;
  // The missing list is kept in the request as well, apart from the rows it selected.
  if (const auto missing = parsed.Value("missing")) {
    request.missing_list_path = AbsolutePath(*missing);
  }
  request.log = log.info;
  request.log_rows = log.rows;
  // The plan receives only the selected rows of the log.
  request.plan.CopySelected(log.rows, selected);

  // The start button's checks, in its order (the terminal has no free-space question).
  const StartCheck start = CheckResplitStart(request, messages);
  if (!start.go) {
    // An empty refusal means the name question got No; AfterRun still reports a Ctrl-C.
    if (start.refusal.empty()) return AfterRun(kExitFailed);  // No to the name question
    ShowError(messages, start.refusal);
    return kExitFailed;
  }

  ReSplitParams params =
      ResplitParamsFor(request, CamouflageFolderOption(parsed.Value("camouflage")));
  // Existing files are always asked about before they are replaced.
  params.ask_before_overwrite = true;
  params.crc32_list_mode = crc32_mode;

  const ReSplitResult result = ReSplitFile(params, session.progress, messages);
  if (result.refused()) return kExitFailed;  // the engine said why; nothing was written
  if (result.failed()) {
    // After Ctrl-C the failure text is skipped and AfterRun reports the interruption instead.
    if (!Interrupted()) ShowError(messages, kResplitFailedText);
    return AfterRun(kExitFailed);
  }
  for (const std::string& name : result.made_names) PrintLine(name);
  std::fflush(stdout);
  // A refusal shown during the run makes the exit failed even when the re-split itself succeeded.
  return AfterRun(session.messages.refused() ? kExitFailed : kExitOk);
}

}  // namespace vornadel::cli
