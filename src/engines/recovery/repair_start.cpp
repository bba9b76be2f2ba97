#include "engines/recovery/repair_start.h"

#include "common/input_refusals.h"
#include "common/path_text.h"
#include "engines/pieces/camouflage_list.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/repair_leftovers.h"
#include "engines/restore/first_piece.h"

namespace vornadel {

namespace {

// The header of the piece at path when it is a readable piece; a missing file (a lost first piece
// too) or one that is no piece leaves the set to its recovery files.
std::optional<Header> ReadablePieceHeader(const std::string& path) {
  const PieceInspection inspection = InspectFirstPiece(path, Header{}, false, std::string());
  if (!inspection.changed || inspection.error || inspection.first_piece_lost) return std::nullopt;
  return inspection.header;
}

}  // namespace

RepairStart StartRepair(const RepairRequest& request) {
  RepairStart start;
  start.parts = NamingPartsFromPath(request.piece_path);
  start.header = ReadablePieceHeader(request.piece_path);
  const Header* set = start.header ? &*start.header : nullptr;
  if (!start.parts.base.empty()) {
    start.recovery_files = FindRecoveryFiles(start.parts.folder, start.parts.base, set);
  }
  if (start.recovery_files.empty()) {
    start.check = StartCheck::Refuse(kNoRecoveryFilesText);
    return start;
  }
  std::string output = request.output_folder.empty() ? start.parts.folder : request.output_folder;
  if (!MakeTargetFolder(output)) {
    start.check = StartCheck::Refuse(kFolderNotMadeText);
    return start;
  }
  start.params.piece_folder = WithTrailingSeparator(start.parts.folder);
  start.params.output_folder = output;
  if (!start.parts.extension.empty()) {
    start.params.camouflage_images =
        CamouflageList(request.camouflage_folder, start.parts.extension);
  }
  // Before the set's folder is looked at: a complete piece that a killed repair left under a
  // hidden name there would pass for a renamed piece.
  if (const auto description =
          FindSetDescription(ReadRecoveryFileHeads(start.recovery_files), set)) {
    RemoveRepairLeftovers(output, *description);
  }
  start.check = StartCheck::Go();
  return start;
}

}  // namespace vornadel
