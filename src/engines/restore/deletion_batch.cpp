/*
 * Holds the pieces of a restore while deleting until the output is synced, then deletes each
 * through DeleteIfUnchanged and tallies what was deleted or kept. The expected order is to call
 * Hold after a piece's payload is appended, ask Due with the current output end, sync the output,
 * and then call DeleteHeld with the end that the sync covered.
 */
#include "engines/restore/deletion_batch.h"

#include "common/checked_delete.h"

namespace vornadel {

// The byte threshold counts only bytes appended after construction, because synced_end_ starts at
// the output's end at that point.
DeletionBatch::DeletionBatch(SyncPolicy policy, int64_t output_end)
    : policy_(policy), synced_end_(output_end), synced_at_(std::chrono::steady_clock::now()) {}

void DeletionBatch::Hold(const std::string& name, const std::string& path, const FileStamp& stamp) {
  held_.push_back({name, path, stamp});
}

bool DeletionBatch::Due(int64_t output_end) const {
  // With nothing held, no sync is asked for, even after the byte or time limit has passed.
  if (held_.empty()) return false;
  return output_end - synced_end_ >= policy_.bytes ||
         std::chrono::steady_clock::now() - synced_at_ >= policy_.period;
}

void DeletionBatch::DeleteHeld(int64_t output_end) {
  for (const Held& piece : held_) {
    const CheckedDeleteResult result = DeleteIfUnchanged(piece.path, piece.stamp);
    // A piece whose file is already gone counts as deleted, just like one this call removed.
    if (result.outcome == CheckedDelete::Deleted || result.outcome == CheckedDelete::Gone) {
      ++deleted_;
      continue;
    }
    // Only the first piece kept sets first_kept_, because the post-increment is zero only once.
    if (kept_++ == 0) first_kept_ = piece.name;
    if (!result.left_at.empty() && kept_aside_.empty()) kept_aside_ = result.left_at;
  }
  held_.clear();
  // The new baseline for the next Due is this sync's end and time.
  synced_end_ = output_end;
  synced_at_ = std::chrono::steady_clock::now();
}

}  // namespace vornadel
