// A resume of a restore from the recovery files. That restore writes its output under a hidden
// name and deletes nothing before the output is complete, synced and matches, so when it was
// interrupted there is nothing to continue: it is run again as a whole, as the uninterrupted
// one would run. It is told from an interrupted restore while deleting by the restore record,
// which only the latter leaves beside the output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

struct RecoveryRestart {
  FileNameParts parts;                      // the set's folder and base, from the piece named
  Header header;                            // the piece's header: it names the set
  std::vector<std::string> recovery_files;  // those found beside the set (FindRecoveryFiles)
};

// For a resume from the piece at path into target_folder: the set to restore from its recovery
// files again when no restore record is beside the output and recovery files of the piece's set
// are beside it; nullopt otherwise (the ordinary resume then proves and continues the output, or
// refuses). Reads only the piece's header and the heads of the folder's files.
std::optional<RecoveryRestart> RestartFromRecovery(const std::string& piece_path,
                                                   const std::string& target_folder);

}  // namespace vornadel
