// The starts of the Restore tab's button and of vornadel-cli check and restore: a check, a
// restore, a restore while deleting and the continuation of an interrupted one. Each takes what
// the user asked for and returns the engine's inputs or the refusal to show, in this order: the
// fields and the file, the target folder (made with its parents, except for a check and a
// continuation), the free space, the check of the whole set before any piece is deleted, and the
// choice of the restore from the recovery files beside the set for one that is not sound. The
// front ends gather their fields, show a refusal or a check's outcome their own way and run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/pieces/start_check.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "engines/restore/set_check.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

struct RestoreRequest {
  // The piece the user named: a first piece, or for a continuation any remaining piece.
  std::string piece_path;
  // The target folder; a check may leave it empty. Ends with the separator once a start ran.
  std::string target_folder;
  FileNameParts parts;  // the set, as the inspection of piece_path found it
  Header reference;     // its first piece's header (source size and piece count)
  // piece_path names a first piece that is not there while recovery files of its set are
  // (LostFirstPiece): parts come from its name and there is no reference header. The starts of a
  // check and of a restore find it themselves when the file is not there.
  bool first_piece_lost = false;
  // Restore while deleting, or its continuation (CheckBox12, --delete). A check with this on
  // still compares the free space, as the restore while deleting would.
  bool delete_after_use = false;
  // The free-space setting of a restore; restoring while deleting compares in any case.
  bool check_free_space = false;
  bool ask_before_overwrite = false;  // the overwrite question of the restores
  FreeSpaceSource free_space;         // empty: FreeSpace
  // The recovery files of the set (FindRecoveryFiles) where a start had to look for them; empty:
  // not looked for, and RestoreFromRecoveryFiles looks for them itself. Each is read by its head
  // once in a run.
  std::vector<std::string> recovery_files;
};

// A check of the whole set: the first checks, then the check that ran.
struct SetCheckStart {
  StartCheck check;
  std::optional<CheckResult> result;  // when check.go, unless the first piece is lost
};

// The fields (the piece; the target folder may be empty) and the file (kMissingInputText,
// kFileNotFoundText); a target folder given gets its separator but is not made; with
// delete_after_use, the free space of the volume that holds it against the source size
// (kNotEnoughSpaceText). Then the check of every name of the set, piece numbers compared,
// through details, progress and messages (see CheckSet). A lost first piece (the file is not
// there while recovery files of its set are beside its name; the request then takes the set from
// its name, first_piece_lost set) runs no check: RecoveryAfterCheck says what its recovery files
// can do.
SetCheckStart StartSetCheck(RestoreRequest& request, std::vector<std::string>& details,
                            ProgressSink& progress, MessageSink& messages);

// The re-check of the pieces that the rows of the details list name (an error list loaded, or a
// check's): the fields and the file as StartSetCheck (the target folder plays no part), then the
// check of those names, whose piece numbers are not compared, since they are a part of the set.
SetCheckStart StartRecheck(RestoreRequest& request, std::vector<std::string>& details,
                           ProgressSink& progress, MessageSink& messages);

// What a restore start leads to.
enum class RestoreRoute {
  kNone,      // nothing runs: refused, declined, or the set is not sound (set_check says why)
  kPieces,    // RestoreFile with params
  kRecovery,  // RestoreFromRecoveryFiles: the set is not sound, its recovery files are beside it
};

struct RestoreStart {
  StartCheck check;  // the first checks: go, or the refusal to show
  // Restore while deleting: the check of the whole set that ran after the first checks.
  std::optional<CheckResult> set_check;
  RestoreRoute route = RestoreRoute::kNone;
  RestoreParams params;  // kPieces
};

// A restore: the fields (the piece and the target folder; kMissingInputText), the file
// (kFileNotFoundText, unless it is a lost first piece: see StartSetCheck), the target folder with
// its separator, made with its missing parents (kFolderNotMadeText) and rid of the partial output
// that a killed restore of the set from its recovery files left there (RemoveLeftoverOutput,
// recorded_hidden_output.h), and with check_free_space the free space against the source size
// (kNotEnoughSpaceText). Then the route: a lost first piece, or a piece file of the set that is
// not there while recovery files are, goes to the recovery files (found into
// request.recovery_files); otherwise the pieces, whose partial output a piece's fault removes
// when recovery files are beside the set then (so that FallsBackToRecovery may restore it whole
// from them). The recovery files are looked for only where a piece file is missing or a piece's
// fault stopped the restore: a sound set is restored without looking at them.
RestoreStart StartRestore(RestoreRequest& request);

// A restore while deleting: the first checks of StartRestore with the free space compared in
// any case (a lost first piece goes to its recovery files at once); then the check of the whole
// set, through details, progress and messages (see CheckSet). Only a set that the check finds
// sound is restored from its pieces; one with bad or missing pieces whose recovery files are
// beside it is restored from those (found into request.recovery_files); otherwise nothing runs
// (a cancelled or stopped check, a whole file that would not match, or no recovery files).
RestoreStart StartRestoreWhileDeleting(RestoreRequest& request, std::vector<std::string>& details,
                                       ProgressSink& progress, MessageSink& messages);

// After RestoreFile ran with the params of a start: true when it stopped at a fault of a piece
// and removed its partial output so that the recovery files may restore the set instead.
bool FallsBackToRecovery(const RestoreStart& start, const RestoreResult& result);

// When FallsBackToRecovery: the request of the restore from the recovery files, with those the
// restore found at the fault; nullopt otherwise.
std::optional<RestoreRequest> RecoveryFallback(const RestoreRequest& request,
                                               const RestoreStart& start,
                                               const RestoreResult& result);

// The restore from the recovery files of a started request (those it holds, or else those found
// beside the set, looked for once): its set assessed (progress; a cancel
// there ends the run as RecoveryRestoreEnd::Cancelled with nothing written), the
// overwrite question asked before anything is written when the output's name is taken and
// ask_before_overwrite is on (a No declines; off, the file is replaced as RestoreFile replaces
// it), then RestoreWithRecovery. Throws as AssessSetRecovery and RestoreWithRecovery do.
struct RecoveryRun {
  bool declined = false;  // No to the overwrite question: nothing was written
  // The assessment was cancelled (result.end is RecoveryRestoreEnd::Cancelled): nothing was
  // written and nothing is known about the set.
  bool assessment_cancelled = false;
  RecoveryRestoreResult result;
};
RecoveryRun RestoreFromRecoveryFiles(const RestoreRequest& request, ProgressSink& progress,
                                     MessageSink& messages, AnswerPrompt& prompt);

// The continuation of an interrupted restore while deleting from any remaining piece: the
// fields and the file as StartRestore; the target folder gets its separator and is not made,
// nor the free space compared (the output being continued is there already).
struct ResumeStart {
  StartCheck check;
  ResumeParams params;  // when check.go
  // When check.go and no restore while deleting is to be continued, but a restore from the
  // recovery files (which deletes nothing before its end) may have been interrupted: the request
  // that runs it again whole (RestoreFromRecoveryFiles) instead of the resume
  // (engines/recovery/recovery_restart.h). Its target folder is made with its missing parents
  // as a restore's is (kFolderNotMadeText when it cannot be).
  std::optional<RestoreRequest> restart;
};
ResumeStart StartResume(RestoreRequest& request);

// After a check start: what the recovery files beside the set can do for it, for a lost first
// piece or a check that ended on what they may make up for (RecoveryMayRepair); the assessment
// runs through progress (see AssessSetRecovery). nullopt when there is nothing to ask them or no
// recovery file is there.
std::optional<SetRecovery> RecoveryAfterCheck(const RestoreRequest& request,
                                              const SetCheckStart& start, ProgressSink& progress);

// Whether a check of the whole set ended on what recovery files can make up for: it examined
// every name and found bad or missing pieces.
bool RecoveryMayRepair(const CheckResult& result);

}  // namespace vornadel
