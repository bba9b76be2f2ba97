/*
 * Decides whether a resume reruns a restore from the recovery files: it reads the named piece's
 * header, derives the set's folder and base from the piece's path, requires that no restore record
 * lies beside the output, and gathers that set's recovery files, returning nullopt at any failing
 * step.
 */
#include "engines/recovery/recovery_restart.h"

#include <utility>

#include "engines/recovery/recovery_lookup.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_record.h"
#include "engines/restore/restore_resume.h"

namespace vornadel {

std::optional<RecoveryRestart> RestartFromRecovery(const std::string& piece_path,
                                                   const std::string& target_folder) {
  const PieceInspection inspection = InspectFirstPiece(piece_path, Header{}, false, std::string());
  if (!inspection.changed || inspection.error || inspection.first_piece_lost) return std::nullopt;
  const std::optional<FileNameParts> parts =
      PartsOfPiece(piece_path, inspection.header.piece_number);
  if (!parts) return std::nullopt;
  const std::optional<std::string> output =
      RestoreOutputPath(target_folder, inspection.header.source_name);
  // A record of any state means an interrupted restore that the ordinary resume handles; only a
  // missing record leads here.
  if (!output || ReadRestoreRecord(*output).state != RecordState::Missing) return std::nullopt;
  // Passing the header also picks up renamed files whose heads name this set, not only those under
  // base's recovery names.
  std::vector<std::string> files =
      FindRecoveryFiles(parts->folder, parts->base, &inspection.header);
  if (files.empty()) return std::nullopt;
  return RecoveryRestart{*parts, inspection.header, std::move(files)};
}

}  // namespace vornadel
