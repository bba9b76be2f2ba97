/*
 * Shows a recovery pass's position in KiB and grouped byte counts, and throws RecoveryCancelled
 * once the progress sink declines to go on.
 */
#include "engines/recovery/recovery_cancel.h"

#include "common/group_digits.h"

namespace vornadel {

void GoOnOrCancel(ProgressSink& progress, const std::string& name, uint64_t done, uint64_t total) {
  // done / 1024 gives the position in KiB.
  const bool go_on = progress.Progress(static_cast<int64_t>(done / 1024), "FileName : " + name,
                                       "Process  : " + GroupDigits(static_cast<int64_t>(done)) +
                                           " / " + GroupDigits(static_cast<int64_t>(total)));
  if (!go_on) throw RecoveryCancelled();
}

}  // namespace vornadel
