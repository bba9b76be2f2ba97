#include "engines/restore/restore_start.h"

#include "common/file.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_restart.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/recorded_hidden_output.h"

namespace vornadel {

namespace {

// What the first checks of a start do with the target folder.
struct TargetSteps {
  bool needed = true;          // an empty field is refused
  bool make = true;            // a folder that does not exist is made with its parents
  bool measure_space = false;  // the free space is compared with the source size
  // The piece names a first piece, which may be lost with recovery files beside its name.
  bool first_piece = true;
};

// Too little space: fewer free bytes on the volume that holds the folder (or would hold it) than
// the source has; an unmeasurable volume (-1) counts as too little.
bool TooLittleSpace(const RestoreRequest& request) {
  const std::string& target = request.target_folder;
  const std::string volume = FolderExists(target) ? target : LongestExistingFolder(target);
  const int64_t free = request.free_space ? request.free_space(volume) : FreeSpace(volume);
  return free < request.reference.source_size;
}

// A first piece that is not there while recovery files of its set are beside its name: the set
// is then the one they describe, whatever an earlier inspection left in the request.
bool TakeLostFirstPiece(RestoreRequest& request) {
  const std::optional<FileNameParts> lost = LostFirstPiece(request.piece_path);
  if (!lost) return false;
  request.parts = *lost;
  request.reference = Header();
  request.first_piece_lost = true;
  return true;
}

void RemoveLeftoverOfSet(const RestoreRequest& request) {
  const std::optional<std::string> output =
      RestoreOutputPath(request.target_folder, request.reference.source_name);
  if (output) RemoveLeftoverOutput(*output, SetOfHeader(request.reference));
}

// The fields, the file and the target folder, in this order.
StartCheck FirstChecks(RestoreRequest& request, const TargetSteps& steps) {
  if (request.piece_path.empty() || (steps.needed && request.target_folder.empty())) {
    return StartCheck::Refuse(kMissingInputText);
  }
  if (!request.first_piece_lost && !FileExists(request.piece_path) &&
      !(steps.first_piece && TakeLostFirstPiece(request))) {
    return StartCheck::Refuse(kFileNotFoundText);
  }
  // A check without a folder has nothing to prepare or measure.
  if (request.target_folder.empty()) return StartCheck::Go();
  request.target_folder = WithTrailingSeparator(request.target_folder);
  if (steps.make && !MakeTargetFolder(request.target_folder)) {
    return StartCheck::Refuse(kFolderNotMadeText);
  }
  // A restore starts with the folder rid of what a killed restore of the set from its recovery
  // files left there (as large as the source, it would count against the free space).
  if (steps.make && !request.first_piece_lost) RemoveLeftoverOfSet(request);
  // The size of a set whose first piece is lost is not known before its recovery files are read.
  if (steps.measure_space && !request.first_piece_lost && TooLittleSpace(request)) {
    return StartCheck::Refuse(kNotEnoughSpaceText);
  }
  return StartCheck::Go();
}

// Every name of the set from the first suffix on, as many as the piece count, with piece
// numbers compared.
CheckResult CheckWholeSet(const RestoreRequest& request, std::vector<std::string>& details,
                          ProgressSink& progress, MessageSink& messages) {
  CheckParams params;
  params.parts = request.parts;
  params.names = PieceNamesOfSet(request.parts, request.reference.piece_count);
  params.tolerate_piece_numbers = false;
  params.reference = request.reference;
  return CheckSet(params, details, progress, messages);
}

bool PieceFileMissing(const RestoreRequest& request) {
  for (const std::string& path : PiecePathsOfSet(request.parts, request.reference.piece_count)) {
    if (!FileExists(path)) return true;
  }
  return false;
}

RestoreStart PiecesRoute(const RestoreRequest& request, bool delete_after_use) {
  RestoreStart start;
  start.check = StartCheck::Go();
  start.route = RestoreRoute::kPieces;
  start.params.parts = request.parts;
  start.params.target_folder = request.target_folder;
  start.params.delete_after_use = delete_after_use;
  start.params.reference = request.reference;
  start.params.ask_before_overwrite = request.ask_before_overwrite;
  return start;
}

// The recovery files of the request's set, kept in the request for the restore from them: whether
// there are any.
bool FindRecoveryFilesOf(RestoreRequest& request) {
  const Header* reference = request.first_piece_lost ? nullptr : &request.reference;
  request.recovery_files = FindRecoveryFiles(request.parts.folder, request.parts.base, reference);
  return !request.recovery_files.empty();
}

RestoreStart RecoveryRoute() {
  RestoreStart start;
  start.check = StartCheck::Go();
  start.route = RestoreRoute::kRecovery;
  return start;
}

RestoreStart Refused(StartCheck check) {
  RestoreStart start;
  start.check = std::move(check);
  return start;
}

}  // namespace

SetCheckStart StartSetCheck(RestoreRequest& request, std::vector<std::string>& details,
                            ProgressSink& progress, MessageSink& messages) {
  SetCheckStart start;
  // A check writes nothing in the target folder: one that does not exist is left absent.
  start.check = FirstChecks(request, {false, false, request.delete_after_use});
  // A lost first piece leaves no piece count to check against: only the recovery files can
  // tell about its set (RecoveryAfterCheck).
  if (start.check.go && !request.first_piece_lost) {
    start.result = CheckWholeSet(request, details, progress, messages);
  }
  return start;
}

RestoreStart StartRestore(RestoreRequest& request) {
  StartCheck check = FirstChecks(request, {true, true, request.check_free_space});
  if (!check.go) return Refused(std::move(check));
  if (request.first_piece_lost) return RecoveryRoute();
  // A piece file that is not there is seen without reading any piece; only then are the recovery
  // files looked for. Otherwise the restore looks for them at a piece's fault, if it meets one.
  bool fall_back = true;
  if (PieceFileMissing(request)) {
    if (FindRecoveryFilesOf(request)) return RecoveryRoute();
    fall_back = false;  // none is there
  }
  RestoreStart start = PiecesRoute(request, false);
  start.params.remove_output_on_piece_fault = fall_back;
  return start;
}

RestoreStart StartRestoreWhileDeleting(RestoreRequest& request, std::vector<std::string>& details,
                                       ProgressSink& progress, MessageSink& messages) {
  StartCheck check = FirstChecks(request, {true, true, true});
  if (!check.go) return Refused(std::move(check));
  if (request.first_piece_lost) return RecoveryRoute();
  // Pieces are deleted only after a check of the whole set found every one of them sound.
  const CheckResult set_check = CheckWholeSet(request, details, progress, messages);
  RestoreStart start;
  if (set_check.sound()) {
    start = PiecesRoute(request, true);
  } else if (RecoveryMayRepair(set_check) && FindRecoveryFilesOf(request)) {
    start = RecoveryRoute();
  } else {
    start.check = StartCheck::Go();
  }
  start.set_check = set_check;
  return start;
}

bool FallsBackToRecovery(const RestoreStart& start, const RestoreResult& result) {
  return start.route == RestoreRoute::kPieces && start.params.remove_output_on_piece_fault &&
         result.output_removed;
}

std::optional<RestoreRequest> RecoveryFallback(const RestoreRequest& request,
                                               const RestoreStart& start,
                                               const RestoreResult& result) {
  if (!FallsBackToRecovery(start, result)) return std::nullopt;
  RestoreRequest fallback = request;
  fallback.recovery_files = result.recovery_files;
  return fallback;
}

namespace {

// The overwrite question, as the restore asks it, before anything is written: false when the
// user said No. A Yes lets the restore replace the file.
bool MayWriteOutput(const RestoreRequest& request, const SetRecovery& recovery,
                    MessageSink& messages, RecoveryRestoreParams& params) {
  const std::optional<std::string> output =
      RestoreOutputPath(params.target_folder, recovery.plan->description().source_name);
  if (!output || !EntryExists(*output)) return true;
  if (request.ask_before_overwrite && !AskQuestion(messages, kOverwriteQuestionText)) {
    return false;
  }
  params.replace = true;
  return true;
}

// Asks the user once: a restore that starts again after the quick attempt gives the answer
// already given.
class AnswerAskedOnce : public AnswerPrompt {
 public:
  explicit AnswerAskedOnce(AnswerPrompt& prompt) : prompt_(prompt) {}
  std::optional<Cp932String> AskAnswer(const Cp932String& question) override {
    if (!asked_) {
      answer_ = prompt_.AskAnswer(question);
      asked_ = true;
    }
    return answer_;
  }

 private:
  AnswerPrompt& prompt_;
  bool asked_ = false;
  std::optional<Cp932String> answer_;
};

}  // namespace

RecoveryRun RestoreFromRecoveryFiles(const RestoreRequest& request, ProgressSink& progress,
                                     MessageSink& messages, AnswerPrompt& prompt) {
  const Header* reference = request.first_piece_lost ? nullptr : &request.reference;
  RecoveryRestoreParams params;
  params.piece_folder = WithTrailingSeparator(request.parts.folder);
  params.target_folder = WithTrailingSeparator(request.target_folder);
  params.delete_after_use = request.delete_after_use;
  // Looked for once: the quick attempt and the full assessment read the same files.
  const std::vector<std::string> files =
      request.recovery_files.empty()
          ? FindRecoveryFiles(request.parts.folder, request.parts.base, reference)
          : request.recovery_files;
  RecoveryRun run;
  AnswerAskedOnce answer(prompt);
  bool asked = false;
  // First with the pieces present taken as sound, so that each is read once while the missing
  // ones are rebuilt; every unit is checked on the way, and the first that differs sends the set
  // to the full assessment (the output of the first attempt is gone by then).
  const SetRecovery quick = AssumeSurvivorsSound(request.parts.folder, files, reference);
  if (quick.repairable() && !quick.missing.empty()) {
    asked = true;
    if (!MayWriteOutput(request, quick, messages, params)) {
      run.declined = true;
      return run;
    }
    try {
      run.result = RestoreWithRecovery(quick, params, progress, messages, answer);
      return run;
    } catch (const RecoveryDataError&) {
    }
  }
  const SetRecovery recovery =
      AssessSetRecovery(request.parts.folder, request.parts.base, files, reference, progress);
  if (recovery.cancelled) {  // nothing was written
    run.assessment_cancelled = true;
    run.result.end = RecoveryRestoreEnd::Cancelled;
    return run;
  }
  if (recovery.repairable() && !asked && !MayWriteOutput(request, recovery, messages, params)) {
    run.declined = true;
    return run;
  }
  run.result = RestoreWithRecovery(recovery, params, progress, messages, answer);
  return run;
}

ResumeStart StartResume(RestoreRequest& request) {
  ResumeStart start;
  start.check = FirstChecks(request, {true, false, false, false});
  if (!start.check.go) return start;
  start.params.piece_path = request.piece_path;
  start.params.target_folder = request.target_folder;
  start.params.delete_after_use = request.delete_after_use;
  if (const auto restart = RestartFromRecovery(request.piece_path, request.target_folder)) {
    RestoreRequest whole = request;
    whole.parts = restart->parts;
    whole.reference = restart->header;
    whole.recovery_files = restart->recovery_files;
    whole.ask_before_overwrite = true;
    // Run again whole, the restore writes its output anew: its folder is made as a restore's is.
    if (!MakeTargetFolder(whole.target_folder)) {
      start.check = StartCheck::Refuse(kFolderNotMadeText);
      return start;
    }
    start.restart = whole;
  }
  return start;
}

std::optional<SetRecovery> RecoveryAfterCheck(const RestoreRequest& request,
                                              const SetCheckStart& start, ProgressSink& progress) {
  if (!start.check.go) return std::nullopt;
  if (!request.first_piece_lost && !(start.result && RecoveryMayRepair(*start.result))) {
    return std::nullopt;
  }
  const Header* reference = request.first_piece_lost ? nullptr : &request.reference;
  SetRecovery recovery =
      AssessSetRecovery(request.parts.folder, request.parts.base, reference, progress);
  if (recovery.files.empty()) return std::nullopt;
  return recovery;
}

bool RecoveryMayRepair(const CheckResult& result) {
  return !result.stopped() && (result.bits & (kCheckBadPieces | kCheckUnended)) != 0;
}

SetCheckStart StartRecheck(RestoreRequest& request, std::vector<std::string>& details,
                           ProgressSink& progress, MessageSink& messages) {
  SetCheckStart start;
  request.target_folder.clear();
  start.check = FirstChecks(request, {false, false, false, false});
  if (!start.check.go) return start;
  CheckParams params;
  params.parts = request.parts;
  params.names = ErrorListRowNames(details);
  params.tolerate_piece_numbers = true;
  params.reference = request.reference;
  start.result = CheckSet(params, details, progress, messages);
  return start;
}

}  // namespace vornadel
