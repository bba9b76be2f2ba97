/*
 * Maps a recovery table to the set identity that the records name, then for each piece name that
 * converts to UTF-8 and is already a plain final component, asks RemoveLeftoverOutput to remove a
 * recorded leftover beside it, counting the removals.
 */
#include "engines/recovery/repair_leftovers.h"

#include <optional>

#include "common/path_text.h"
#include "engines/restore/recorded_hidden_output.h"

namespace vornadel {

RestoredSet SetOfDescription(const RecoveryDescription& description) {
  return {description.source_name, description.source_size, description.piece_count};
}

size_t RemoveRepairLeftovers(const std::string& output_folder,
                             const RecoveryDescription& description) {
  const RestoredSet set = SetOfDescription(description);
  size_t removed = 0;
  for (const RecoveryPiece& piece : description.pieces) {
    const std::optional<std::string> utf8 = piece.file_name.ToUtf8();
    if (!utf8) continue;
    const std::optional<std::string> name = SafeFinalComponent(*utf8);
    // A name that SafeFinalComponent rejects or alters is skipped rather than used in altered
    // form.
    if (!name || *name != *utf8) continue;
    if (RemoveLeftoverOutput(output_folder + *name, set)) ++removed;
  }
  return removed;
}

}  // namespace vornadel
