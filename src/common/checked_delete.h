// Deleting a file by name only while the name still holds the file that was read: a file that
// another program renamed over the name, or rewrote in place, since then is never deleted.
#pragma once

#include <string>

#include "common/file.h"

namespace vornadel {

enum class CheckedDelete {
  Deleted,         // the file that was read is gone
  Gone,            // nothing was under the name any more
  NotTheFileRead,  // another file (or the same one changed) is under the name: it was kept
  Failed,          // the file could not be moved or deleted (a read-only folder): it stays
};

struct CheckedDeleteResult {
  CheckedDelete outcome = CheckedDelete::Failed;
  // Where a kept file is when it could not be put back under its name (another file took the
  // name meanwhile); empty otherwise.
  std::string left_at;
};

// Moves the entry under path aside to a hidden name in the same folder in one atomic step (a
// rename that replaces nothing), compares what was moved with stamp (identity, size, time of
// the last change), and deletes it only when they match; otherwise it is renamed back.
CheckedDeleteResult DeleteIfUnchanged(const std::string& path, const FileStamp& stamp);

}  // namespace vornadel
