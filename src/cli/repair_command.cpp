// vornadel-cli repair: re-makes the missing and damaged piece files of a set from the recovery
// files beside it.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/path_text.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_repair.h"
#include "engines/recovery/repair_start.h"

namespace vornadel::cli {
namespace {

// Both options take a value; there is no --yes, so the session below never assumes yes.
const std::vector<OptionDef> kRepairOptions = {{"output", 'o', true}, {"camouflage", 0, true}};

}  // namespace

int RunRepair(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kRepairOptions);
  parsed.ExpectPositionals(1, 1, "FIRST_PIECE");
  Session session(false, [](const std::string&) { return true; });  // KiB throughout
  RepairRequest request;
  request.piece_path = AbsolutePath(parsed.positionals()[0]);
  if (const auto output = parsed.Value("output")) request.output_folder = AbsolutePath(*output);
  request.camouflage_folder = CamouflageFolderOption(parsed.Value("camouflage"));
  const RepairStart start = StartRepair(request);
  // A refusal ends the command before anything ran, so AfterRun is not needed to report an
  // interruption.
  if (!start.check.go) {
    ShowError(session.messages, start.check.refusal);
    return kExitFailed;
  }

  // The header is optional; a null pointer tells the assessment the set's header is not known.
  const Header* set = start.header ? &*start.header : nullptr;
  const SetRecovery recovery = AssessSetRecovery(start.parts.folder, start.parts.base,
                                                 start.recovery_files, set, session.progress);
  // A cancelled assessment stops before any piece is made.
  if (recovery.cancelled) return AfterRun(kExitInterrupted);
  for (const std::string& line : RecoveryAssessmentLines(recovery)) PrintLine(line);
  const RepairResult result = RepairSet(recovery, start.params, session.progress, session.messages);
  for (const std::string& name : result.made) PrintLine(name);
  for (const std::string& line : result.kept_aside) ReportLine("kept aside: " + line);
  for (const std::string& line : result.not_made) ReportLine(line);
  // The names go out before AfterRun may write its line on standard error.
  std::fflush(stdout);
  // Any piece that was not made makes the command fail, even when others were made.
  return AfterRun(result.ok() ? kExitOk : kExitFailed);
}

}  // namespace vornadel::cli
