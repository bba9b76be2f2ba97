// The piece files that a repair killed part-way leaves: each re-made piece is written under a
// hidden name beside the piece's name with a record beside it (RecordedHiddenOutput), so that
// the next repair of the set into the same folder knows them for its own and removes them by
// the rule of recorded_hidden_output.h, which alone decides what goes.
#pragma once

#include <cstddef>
#include <string>

#include "engines/restore/partial_record.h"
#include "format/recovery_file.h"

namespace vornadel {

// The set that a recovery table describes, as the records beside its outputs name it.
RestoredSet SetOfDescription(const RecoveryDescription& description);

// Removes the partial piece file that a killed repair of the described set left beside each
// piece's name of the table in output_folder (which ends with the separator), with its record:
// RemoveLeftoverOutput beside every name, so that only a file that its record proves to be such
// a leftover goes. A name of the table that is not a plain name is passed over. Never throws.
// The number of files removed.
size_t RemoveRepairLeftovers(const std::string& output_folder,
                             const RecoveryDescription& description);

}  // namespace vornadel
