// The pieces of a restore while deleting whose bytes are in the output but not yet known to be
// on disk. They are held until the output is synced, and then deleted together, each only if
// its name still holds the file that was read: one sync covers many pieces, instead of one sync
// per piece (tens of milliseconds each on a USB disk).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file.h"

namespace vornadel {

// When a restore while deleting syncs its output: once this many bytes were appended since the
// last sync, or this long after it, whichever comes first; and always before it ends.
struct SyncPolicy {
  int64_t bytes = int64_t{64} << 20;
  std::chrono::steady_clock::duration period = std::chrono::seconds(2);
};

class DeletionBatch {
 public:
  explicit DeletionBatch(SyncPolicy policy, int64_t output_end);

  // A piece whose payload now ends at output_end in the output; stamp: the file as it was read.
  void Hold(const std::string& name, const std::string& path, const FileStamp& stamp);
  bool empty() const { return held_.empty(); }
  const std::string& first_name() const { return held_.front().name; }
  // True when the policy asks for a sync now, the output ending at output_end.
  bool Due(int64_t output_end) const;

  // Deletes every piece held (DeleteIfUnchanged), once the output was synced at output_end.
  void DeleteHeld(int64_t output_end);

  int64_t deleted() const { return deleted_; }
  // Pieces that were not deleted: the deletion failed (a read-only folder), or another file
  // was under the name by then (it was kept).
  int64_t kept() const { return kept_; }
  const std::string& first_kept() const { return first_kept_; }
  // A file that was moved aside and could not be put back under its name (another file took the
  // name meanwhile): where it is now. Empty when there is none.
  const std::string& kept_aside() const { return kept_aside_; }

 private:
  struct Held {
    std::string name;
    std::string path;
    FileStamp stamp;
  };
  SyncPolicy policy_;
  std::vector<Held> held_;
  int64_t synced_end_;
  std::chrono::steady_clock::time_point synced_at_;
  int64_t deleted_ = 0;
  int64_t kept_ = 0;
  std::string first_kept_;
  std::string kept_aside_;
};

}  // namespace vornadel
