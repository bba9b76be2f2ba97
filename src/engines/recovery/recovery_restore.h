// The restore of a set that is not sound but that its recovery files repair: the payload stream
// read through the recovery table (so that no header is needed), its lost bytes rebuilt, the
// first piece unscrambled with the answer, the whole file compared with its size and CRC-16.
// The output is written under a hidden name beside it and takes its name only when it is
// complete, synced and matches, so that a failure leaves nothing under the output's name; a
// record beside it lets the next restore of the set into the folder remove what a killed run
// left under the hidden name (recorded_hidden_output.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/recovery/recovery_assessment.h"

namespace vornadel {

struct RecoveryRestoreParams {
  std::string piece_folder;   // the set's folder, with its separator
  std::string target_folder;  // the output's folder, with its separator
  // A file under the output's name may be replaced (the user allowed it); otherwise the output
  // takes its name only when nothing is there.
  bool replace = false;
  // After the output matched: delete every piece file and recovery file of the set.
  bool delete_after_use = false;
};

enum class RecoveryRestoreEnd {
  Done,
  NotRepairable,    // nothing written; the message says how much more is needed
  BadOutputName,    // the set's source name cannot be a file name here
  OutputIsInput,    // the output would be a piece or a recovery file of the set
  OutputExists,     // a file has the output's name and may not be replaced
  AnswerCancelled,  // the password prompt was cancelled
  WrongAnswer,      // "パスワードが違います"
  FileDiffers,      // the whole file's size or CRC-16 does not match (nothing kept)
  Cancelled,        // cancel in the progress box (no message): nothing kept, nothing deleted
};

struct RecoveryRestoreResult {
  RecoveryRestoreEnd end = RecoveryRestoreEnd::NotRepairable;
  std::string output_path;
  // delete_after_use: files of the set deleted, and those kept (the deletion failed, or another
  // file, or the same one changed, was under the name by then); the first of these, and a file
  // that had to be left under another name (DeletionBatch::kept_aside).
  int64_t deleted = 0;
  int64_t kept = 0;
  std::string first_kept;
  std::string kept_aside;
  bool ok() const { return end == RecoveryRestoreEnd::Done; }
};

// The restore; the refusals and failures are shown through messages. Throws FsError (the hidden
// output removed) and RecoveryDataError. From an assessment that took the pieces present as
// sound (AssumeSurvivorsSound), a unit that does not match its CRC-32 throws RecoveryDataError
// too, before anything is named or deleted.
RecoveryRestoreResult RestoreWithRecovery(const SetRecovery& recovery,
                                          const RecoveryRestoreParams& params,
                                          ProgressSink& progress, MessageSink& messages,
                                          AnswerPrompt& prompt);

}  // namespace vornadel
