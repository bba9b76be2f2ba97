// vornadel-cli repair: re-makes the missing and damaged piece files of a set from the recovery
// files beside it.
#include <cstdio>
#include <optional>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/file.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/pieces/camouflage_list.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_repair.h"
#include "engines/restore/first_piece.h"
#include "format/piece_header.h"

namespace vornadel::cli {
namespace {

const std::vector<OptionDef> kRepairOptions = {{"output", 'o', true}, {"camouflage", 0, true}};

// The first piece's header when it can be read; nullptr otherwise (the recovery files then name
// the set).
std::optional<Header> FirstPieceHeader(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  PieceInspection inspection = InspectFirstPiece(path, Header{}, false, std::string());
  if (inspection.error || !inspection.parts_set) return std::nullopt;
  return inspection.header;
}

}  // namespace

int RunRepair(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kRepairOptions);
  parsed.ExpectPositionals(1, 1, "FIRST_PIECE");
  Session session(false, [](const std::string&) { return false; });
  const std::string first_piece = AbsolutePath(parsed.positionals()[0]);
  const FileNameParts parts = NamingPartsFromPath(first_piece);
  const std::optional<Header> header = FirstPieceHeader(first_piece);
  if (parts.base.empty() ||
      FindRecoveryFiles(parts.folder, parts.base, header ? &*header : nullptr).empty()) {
    ShowError(session.messages, Translate(N_("リカバリファイルがありません")));
    return kExitFailed;
  }
  std::string output = parsed.Value("output") ? AbsolutePath(*parsed.Value("output"))
                                              : WithTrailingSeparator(parts.folder);
  if (!PrepareTargetFolder(output, session.messages)) return kExitFailed;

  const SetRecovery recovery =
      AssessSetRecovery(parts.folder, parts.base, header ? &*header : nullptr, session.progress);
  for (const std::string& line : RecoveryAssessmentLines(recovery)) PrintLine(line);
  RepairParams params;
  params.piece_folder = WithTrailingSeparator(parts.folder);
  params.output_folder = WithTrailingSeparator(output);
  if (!parts.extension.empty()) {
    params.camouflage_images =
        CamouflageList(CamouflageFolderOption(parsed.Value("camouflage")), parts.extension);
  }
  const RepairResult result = RepairSet(recovery, params, session.progress, session.messages);
  for (const std::string& name : result.made) PrintLine(name);
  for (const std::string& line : result.kept_aside) ReportLine("kept aside: " + line);
  for (const std::string& line : result.not_made) ReportLine(line);
  std::fflush(stdout);
  return AfterRun(result.ok() ? kExitOk : kExitFailed);
}

}  // namespace vornadel::cli
