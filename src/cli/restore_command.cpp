// vornadel-cli restore and check: the Restore tab's checks and its three runs (restore, check
// only, restore while deleting) on the command line.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/answer_source.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/first_piece_input.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/named_output.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_restart.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "engines/restore/set_check.h"

namespace vornadel::cli {
namespace {

const std::vector<OptionDef> kRestoreOptions = {{"output", 'o', true},
                                                {"delete", 0, false},
                                                {"answer-file", 0, true},
                                                {"yes", 'y', false},
                                                {"resume", 0, false}};
const std::vector<OptionDef> kCheckOptions = {{"save-errors", 0, true}, {"yes", 'y', false}};

CheckResult CheckWholeSet(const PieceInspection& inspection, std::vector<std::string>& details,
                          Session& session) {
  CheckParams params;
  params.parts = inspection.parts;
  params.names = PieceNamesOfSet(inspection.parts, inspection.header.piece_count);
  params.tolerate_piece_numbers = false;
  params.reference = inspection.header;
  return CheckSet(params, details, session.progress, session.messages);
}

// Shows why a check that examined every name did not find the set sound.
void ShowCheckFailure(const CheckResult& result, MessageSink& messages) {
  for (const std::string& text : CheckFailureTexts(result)) ShowError(messages, text);
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PrintLine(line);
  std::fflush(stdout);
}

// After a check that found bad or missing pieces: what the recovery files beside the set can do
// (lines on standard output, the verdict as a message). True when they repair the set.
// reference: the first piece's header, nullptr when it is lost.
bool ReportRecovery(const FileNameParts& parts, const Header* reference, Session& session) {
  const SetRecovery recovery =
      AssessSetRecovery(parts.folder, parts.base, reference, session.progress);
  if (recovery.files.empty()) return false;
  PrintLines(RecoveryAssessmentLines(recovery));
  if (recovery.repairable()) {
    ShowInformation(session.messages, Translate(kRepairableText));
    return true;
  }
  ShowError(session.messages, Translate(kNotRepairableText));
  return false;
}

// After a restore ran: its output path on standard output when it succeeded; on standard error
// what became of the pieces (some could not be deleted; the output holds those deleted).
int EndOfRestore(const RestoreResult& result, MessageSink& messages) {
  if (const std::string held = DeletedPiecesHeldText(result); !held.empty()) {
    ShowError(messages, held);
    ReportLine("continue with: vornadel-cli restore REMAINING_PIECE --resume --delete");
  }
  if (const std::string kept = KeptPiecesText(result); !kept.empty()) ShowError(messages, kept);
  if (result.result() != 0) {
    if (!Interrupted()) ShowError(messages, kRestoreFailedText);
    return AfterRun(kExitFailed);
  }
  PrintLine(result.output_path);
  std::fflush(stdout);
  return AfterRun(kExitOk);
}

// Whether recovery files of the set are beside it: under base's names, or renamed and found by
// the set they name (reference: a piece's header, nullptr when none could be read).
bool HasRecoveryFiles(const FileNameParts& parts, const Header* reference) {
  return !FindRecoveryFiles(parts.folder, parts.base, reference).empty();
}

// True when a piece file of the set is not there (nothing is read).
bool PieceFileMissing(const PieceInspection& inspection) {
  for (const std::string& path : PiecePathsOfSet(inspection.parts, inspection.header.piece_count)) {
    if (!FileExists(path)) return true;
  }
  return false;
}

// The restore of a set with bad or missing pieces from its recovery files.
// reference: the header of the set's first piece, nullptr when it is lost.
int RestoreFromRecovery(const FileNameParts& parts, const Header* reference,
                        const std::string& target, bool delete_after_use,
                        const std::optional<Cp932String>& answer, Session& session) {
  const SetRecovery recovery =
      AssessSetRecovery(parts.folder, parts.base, reference, session.progress);
  RecoveryRestoreParams params;
  params.piece_folder = WithTrailingSeparator(parts.folder);
  params.target_folder = WithTrailingSeparator(target);
  params.delete_after_use = delete_after_use;
  if (recovery.repairable()) {
    // The overwrite question, as the restore asks it, before anything is written.
    const std::optional<std::string> output =
        RestoreOutputPath(params.target_folder, recovery.plan->description().source_name);
    if (output && EntryExists(*output)) {
      if (!AskQuestion(session.messages, kOverwriteQuestionText)) return kExitFailed;
      params.replace = true;
    }
  }
  CliAnswerPrompt prompt(answer, &session.progress);
  const RecoveryRestoreResult result =
      RestoreWithRecovery(recovery, params, session.progress, session.messages, prompt);
  if (!result.ok()) {
    if (result.end == RecoveryRestoreEnd::AnswerCancelled && Interrupted()) {
      return AfterRun(kExitInterrupted);
    }
    ReportLine("nothing was restored and no piece was deleted");
    return AfterRun(kExitFailed);
  }
  PrintLine(result.output_path);
  std::fflush(stdout);
  return AfterRun(kExitOk);
}

// restore --resume: continues an interrupted restore while deleting from any remaining piece.
int ResumeFromPiece(const ParsedArgs& parsed, const std::optional<Cp932String>& answer) {
  Session session(parsed.Has("yes"), [](const std::string& title) { return title != kCheckTitle; });
  const std::string piece = AbsolutePath(parsed.positionals()[0]);
  if (!FileExists(piece)) {
    ShowError(session.messages, kFileNotFoundText);
    return kExitFailed;
  }
  ResumeParams params;
  params.piece_path = piece;
  params.target_folder = WithTrailingSeparator(
      parsed.Value("output") ? AbsolutePath(*parsed.Value("output")) : FolderOf(piece));
  params.delete_after_use = parsed.Has("delete");
  // An interrupted restore from the recovery files deleted nothing: it is run again whole.
  if (const auto restart = RestartFromRecovery(piece, params.target_folder)) {
    std::string prepared = params.target_folder;
    if (!PrepareTargetFolder(prepared, session.messages)) return kExitFailed;
    ReportLine("no restore while deleting to continue; restoring from the recovery files");
    return RestoreFromRecovery(restart->parts, &restart->header, prepared, params.delete_after_use,
                               answer, session);
  }
  CliAnswerPrompt prompt(answer, &session.progress);
  const ResumeResult result = ResumeRestore(params, session.progress, session.messages, prompt);
  if (result.end != ResumeEnd::Restored) {
    if (result.end == ResumeEnd::Cancelled || Interrupted()) return AfterRun(kExitInterrupted);
    ReportLine("nothing was restored and no piece was deleted");
    return kExitFailed;
  }
  if (result.found > result.expected) {
    const int64_t unsynced = result.found - std::max(result.synced, result.expected);
    ReportLine("the output held " + std::to_string(result.found) + " bytes; the " +
               std::to_string(result.found - result.expected) + " after byte " +
               std::to_string(result.expected) + " were cut off (piece " +
               std::to_string(result.first_remaining) + " on still hold them" +
               (unsynced > 0 ? "; " + std::to_string(unsynced) +
                                   " of them had been written after the last sync"
                             : std::string()) +
               ")");
  }
  return EndOfRestore(result.restore, session.messages);
}

}  // namespace

int RunCheck(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kCheckOptions);
  parsed.ExpectPositionals(1, 1, "FIRST_PIECE");
  Session session(parsed.Has("yes"), [](const std::string&) { return false; });

  const std::string first_piece = AbsolutePath(parsed.positionals()[0]);
  if (!EntryExists(first_piece)) {
    const FileNameParts parts = NamingPartsFromPath(first_piece);
    if (!parts.base.empty() && HasRecoveryFiles(parts, nullptr)) {
      ReportLine("the first piece is missing; only the recovery files can tell about the set");
      return ReportRecovery(parts, nullptr, session) ? kExitRepairable : kExitFailed;
    }
  }
  const auto inspection = InspectForRun(first_piece, session.messages);
  if (!inspection) return kExitFailed;
  // The error list never replaces a piece of the set; another file under its name only when
  // that is allowed. Both are settled before the check runs.
  std::optional<std::string> error_list;
  bool replace_error_list = false;
  if (const auto file = parsed.Value("save-errors")) {
    error_list = ErrorListFileName(AbsolutePath(*file));
    std::vector<std::string> inputs =
        PiecePathsOfSet(inspection->parts, inspection->header.piece_count);
    inputs.push_back(first_piece);
    replace_error_list = EntryExists(*error_list);
    if (!MayWriteNamedOutput(*error_list, inputs, session.messages)) return kExitFailed;
  }
  std::vector<std::string> details = inspection->details;
  const CheckResult result = CheckWholeSet(*inspection, details, session);
  PrintLines(details);
  if (Interrupted() || result.stop == CheckStop::Cancelled) return AfterRun(kExitInterrupted);
  // A file that appeared under the name since is never replaced.
  if (error_list) SaveErrorList(*error_list, details, replace_error_list);
  if (result.stop == CheckStop::NewerFormat) return kExitCheckStopped;
  if (!result.sound()) {
    ShowCheckFailure(result, session.messages);
    // A piece missing after the last name is a missing piece.
    if ((result.bits & (kCheckBadPieces | kCheckUnended)) == 0) return kExitFileCrc;
    return ReportRecovery(inspection->parts, &inspection->header, session) ? kExitRepairable
                                                                           : kExitFailed;
  }
  ShowInformation(session.messages, kCheckSoundText);
  return kExitOk;
}

int RunRestore(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kRestoreOptions);
  parsed.ExpectPositionals(1, 1, parsed.Has("resume") ? "PIECE" : "FIRST_PIECE");
  // The answer is read before anything runs, so that an unreadable file changes nothing.
  std::optional<Cp932String> answer;
  if (const auto file = parsed.Value("answer-file")) answer = ReadAnswerFile(AbsolutePath(*file));
  const bool delete_after_use = parsed.Has("delete");
  if (parsed.Has("resume")) return ResumeFromPiece(parsed, answer);

  Session session(parsed.Has("yes"), [](const std::string& title) { return title != kCheckTitle; });
  MessageSink& messages = session.messages;
  const std::string first_piece = AbsolutePath(parsed.positionals()[0]);
  if (!EntryExists(first_piece)) {
    // The first piece is lost: the recovery files beside its name may restore the set.
    const FileNameParts parts = NamingPartsFromPath(first_piece);
    if (!parts.base.empty() && HasRecoveryFiles(parts, nullptr)) {
      const std::string target =
          parsed.Value("output") ? AbsolutePath(*parsed.Value("output")) : parts.folder;
      std::string prepared = target;
      if (!PrepareTargetFolder(prepared, messages)) return kExitFailed;
      ReportLine("the first piece is missing; restoring from the recovery files");
      return RestoreFromRecovery(parts, nullptr, prepared, delete_after_use, answer, session);
    }
  }
  const auto inspection = InspectForRun(first_piece, messages);
  if (!inspection) return kExitFailed;

  // Without a terminal and without --answer-file nobody can give the answer: refuse before the
  // output file is created.
  if (!AnswerCanBeGiven(inspection->header, answer)) return kExitFailed;

  std::string target = parsed.Value("output") ? AbsolutePath(*parsed.Value("output"))
                                              : inspection->target_folder.value_or("");
  if (target.empty()) {
    ShowError(messages, kMissingInputText);
    return kExitFailed;
  }
  if (!PrepareTargetFolder(target, messages)) return kExitFailed;
  // Restoring while deleting always compares the free space with the size of the source.
  if (delete_after_use && FreeSpace(target) < inspection->header.source_size) {
    ShowError(messages, kNotEnoughSpaceText);
    return kExitFailed;
  }

  if (delete_after_use) {
    // Only a set that the full check finds sound is restored while deleting.
    std::vector<std::string> details = inspection->details;
    const CheckResult check = CheckWholeSet(*inspection, details, session);
    if (Interrupted() || check.stop == CheckStop::Cancelled) return AfterRun(kExitInterrupted);
    if (!check.sound()) {
      if (!check.stopped()) {
        for (const std::string& row : ErrorListRows(details)) ReportLine(row);
        ShowCheckFailure(check, messages);
        // Bad or missing pieces that the recovery files repair: restored from them instead.
        if ((check.bits & (kCheckBadPieces | kCheckUnended)) != 0 &&
            HasRecoveryFiles(inspection->parts, &inspection->header)) {
          return RestoreFromRecovery(inspection->parts, &inspection->header, target, true, answer,
                                     session);
        }
      }
      ReportLine("nothing was restored and no piece was deleted");
      return kExitFailed;
    }
  } else if (PieceFileMissing(*inspection) &&
             HasRecoveryFiles(inspection->parts, &inspection->header)) {
    // A piece is missing (seen without reading any piece or recovery file): the recovery files
    // beside the set restore it when they can; nothing is written when they cannot.
    return RestoreFromRecovery(inspection->parts, &inspection->header, target, false, answer,
                               session);
  }

  RestoreParams params;
  params.parts = inspection->parts;
  params.target_folder = target;
  params.delete_after_use = delete_after_use;
  params.reference = inspection->header;
  params.ask_before_overwrite = true;
  const bool recovery_files =
      !delete_after_use && HasRecoveryFiles(inspection->parts, &inspection->header);
  params.remove_output_on_piece_fault = recovery_files;
  CliAnswerPrompt prompt(answer, &session.progress);
  const RestoreResult result = RestoreFile(params, session.progress, messages, prompt);
  if (recovery_files && result.output_removed && !Interrupted()) {
    ReportLine("a piece is damaged or missing; restoring from the recovery files");
    return RestoreFromRecovery(inspection->parts, &inspection->header, target, false, answer,
                               session);
  }
  return EndOfRestore(result, messages);
}

}  // namespace vornadel::cli
