// The start of a repair (vornadel-cli repair): what the user asked for, checked in order and
// turned into the repair's inputs, or the refusal to show. The front end gathers its options,
// shows a refusal its own way, assesses the set and runs RepairSet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/translate.h"
#include "engines/pieces/start_check.h"
#include "engines/recovery/recovery_repair.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

// No recovery file of the set is beside the piece named.
inline constexpr const char* kNoRecoveryFilesText = N_("リカバリファイルがありません");

struct RepairRequest {
  std::string piece_path;         // the set's first piece, which may be lost
  std::string output_folder;      // where the pieces are re-made; empty: the piece's folder
  std::string camouflage_folder;  // the images of a disguised set, with its separator
};

struct RepairStart {
  StartCheck check;              // go, or the refusal to show
  FileNameParts parts;           // the set, as the piece's name gives it
  std::optional<Header> header;  // the piece's header when it is a readable piece
  // The recovery files of the set (FindRecoveryFiles), for its assessment: each head read once.
  std::vector<std::string> recovery_files;
  RepairParams params;  // when check.go
};

// In this order: the piece, whose name gives the set's folder and base and whose header, when it
// is a readable piece, names the set (otherwise the recovery files under base's names do); the
// recovery files of that set in the piece's folder (kNoRecoveryFilesText when there are none, or
// the name gives no base); the output folder with its separator, made with its missing parents
// (kFolderNotMadeText); for a disguised set (an extension after the suffix), the images of
// camouflage_folder with that extension. Then, before the set is assessed, the partial piece
// files that a killed repair of the set (as the recovery files' metadata describe it) left in the
// output folder are removed (RemoveRepairLeftovers). Throws FsError when a file cannot be read.
RepairStart StartRepair(const RepairRequest& request);

}  // namespace vornadel
