// vornadel-cli restore and check: the Restore tab's starts (engines/restore/restore_start.h: check
// only, restore, restore while deleting, continuation) on the command line, with the recovery
// files' say about a set that is not sound.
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
#include "engines/recovery/recovery_restore.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "engines/restore/restore_start.h"
#include "engines/restore/set_check.h"

namespace vornadel::cli {
namespace {

const std::vector<OptionDef> kRestoreOptions = {{"output", 'o', true},
                                                {"delete", 0, false},
                                                {"answer-file", 0, true},
                                                {"yes", 'y', false},
                                                {"resume", 0, false}};
const std::vector<OptionDef> kCheckOptions = {{"save-errors", 0, true}, {"yes", 'y', false}};

// Shows why a check that examined every name did not find the set sound.
void ShowCheckFailure(const CheckResult& result, MessageSink& messages) {
  for (const std::string& text : CheckFailureTexts(result)) ShowError(messages, text);
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PrintLine(line);
  std::fflush(stdout);
}

// After a check that found bad or missing pieces, or none for a lost first piece: what the
// recovery files beside the set can do (lines on standard output, the verdict as a message).
// The exit status: repairable, interrupted (the assessment was cancelled) or failed.
int ReportRecovery(const RestoreRequest& request, const SetCheckStart& start, Session& session) {
  const std::optional<SetRecovery> assessed = RecoveryAfterCheck(request, start, session.progress);
  if (!assessed) return kExitFailed;
  const SetRecovery& recovery = *assessed;
  if (recovery.cancelled) return AfterRun(kExitInterrupted);
  PrintLines(RecoveryAssessmentLines(recovery));
  if (recovery.repairable()) {
    ShowInformation(session.messages, Translate(kRepairableText));
    return kExitRepairable;
  }
  ShowError(session.messages, Translate(kNotRepairableText));
  return kExitFailed;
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

// The restore of a set with bad or missing pieces from its recovery files.
int RestoreFromRecovery(const RestoreRequest& request, const std::optional<Cp932String>& answer,
                        Session& session) {
  CliAnswerPrompt prompt(answer, &session.progress);
  const RecoveryRun run =
      RestoreFromRecoveryFiles(request, session.progress, session.messages, prompt);
  if (run.declined) return kExitFailed;
  const RecoveryRestoreResult& result = run.result;
  const std::string kept = KeptFilesText(result.kept, result.first_kept, result.kept_aside);
  if (!kept.empty()) ShowError(session.messages, kept);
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

// The request of a restore from the first piece named (lost, with recovery files beside its
// name, or inspected): nullopt after a refusal, which was shown. details receives the
// inspection's lines.
std::optional<RestoreRequest> RestoreRequestFor(const ParsedArgs& parsed,
                                                const std::optional<Cp932String>& answer,
                                                std::vector<std::string>& details,
                                                MessageSink& messages) {
  RestoreRequest request;
  request.piece_path = AbsolutePath(parsed.positionals()[0]);
  request.delete_after_use = parsed.Has("delete");
  request.ask_before_overwrite = true;
  const std::optional<std::string> output =
      parsed.Value("output") ? std::optional(AbsolutePath(*parsed.Value("output"))) : std::nullopt;
  if (const std::optional<FileNameParts> lost = LostFirstPiece(request.piece_path)) {
    request.parts = *lost;
    request.first_piece_lost = true;
    request.target_folder = output.value_or(lost->folder);
    return request;
  }
  const auto inspection = InspectForRun(request.piece_path, messages);
  if (!inspection) return std::nullopt;
  // Without a terminal and without --answer-file nobody can give the answer: refuse before the
  // output file is created.
  if (!AnswerCanBeGiven(inspection->header, answer)) return std::nullopt;
  request.parts = inspection->parts;
  request.reference = inspection->header;
  request.target_folder = output.value_or(inspection->target_folder.value_or(""));
  details = inspection->details;
  return request;
}

// restore --resume: continues an interrupted restore while deleting from any remaining piece.
int ResumeFromPiece(const ParsedArgs& parsed, const std::optional<Cp932String>& answer) {
  Session session(parsed.Has("yes"), [](const std::string& title) { return title != kCheckTitle; });
  RestoreRequest request;
  request.piece_path = AbsolutePath(parsed.positionals()[0]);
  request.target_folder =
      parsed.Value("output") ? AbsolutePath(*parsed.Value("output")) : FolderOf(request.piece_path);
  request.delete_after_use = parsed.Has("delete");
  const ResumeStart start = StartResume(request);
  if (!start.check.go) {
    ShowError(session.messages, start.check.refusal);
    return kExitFailed;
  }
  if (start.restart) {
    ReportLine("no restore while deleting to continue; restoring from the recovery files");
    return RestoreFromRecovery(*start.restart, answer, session);
  }
  CliAnswerPrompt prompt(answer, &session.progress);
  const ResumeResult result =
      ResumeRestore(start.params, session.progress, session.messages, prompt);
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
  // The check counts pieces; the recovery files' assessment after it counts bytes.
  Session session(parsed.Has("yes"), [](const std::string& title) { return title != kCheckTitle; });

  const std::string first_piece = AbsolutePath(parsed.positionals()[0]);
  if (LostFirstPiece(first_piece)) {
    ReportLine("the first piece is missing; only the recovery files can tell about the set");
    RestoreRequest request;
    request.piece_path = first_piece;
    std::vector<std::string> details;
    const SetCheckStart start = StartSetCheck(request, details, session.progress, session.messages);
    if (!start.check.go) {
      ShowError(session.messages, start.check.refusal);
      return kExitFailed;
    }
    return ReportRecovery(request, start, session);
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
  RestoreRequest request;
  request.piece_path = first_piece;
  request.parts = inspection->parts;
  request.reference = inspection->header;
  const SetCheckStart start = StartSetCheck(request, details, session.progress, session.messages);
  if (!start.check.go) {
    ShowError(session.messages, start.check.refusal);
    return kExitFailed;
  }
  const CheckResult& result = *start.result;
  PrintLines(details);
  if (Interrupted() || result.stop == CheckStop::Cancelled) return AfterRun(kExitInterrupted);
  // A file that appeared under the name since is never replaced.
  if (error_list) SaveErrorList(*error_list, details, replace_error_list);
  if (result.stop == CheckStop::NewerFormat) return kExitCheckStopped;
  if (!result.sound()) {
    ShowCheckFailure(result, session.messages);
    // A piece missing after the last name is a missing piece.
    if (!RecoveryMayRepair(result)) return kExitFileCrc;
    return ReportRecovery(request, start, session);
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
  std::vector<std::string> details;
  std::optional<RestoreRequest> request = RestoreRequestFor(parsed, answer, details, messages);
  if (!request) return kExitFailed;
  const RestoreStart start =
      delete_after_use ? StartRestoreWhileDeleting(*request, details, session.progress, messages)
                       : StartRestore(*request);
  if (!start.check.go) {
    ShowError(messages, start.check.refusal);
    return kExitFailed;
  }
  if (start.set_check) {
    const CheckResult& check = *start.set_check;
    if (Interrupted() || check.stop == CheckStop::Cancelled) return AfterRun(kExitInterrupted);
    if (!check.sound() && !check.stopped()) {
      for (const std::string& row : ErrorListRows(details)) ReportLine(row);
      ShowCheckFailure(check, messages);
    }
  }
  switch (start.route) {
    case RestoreRoute::kNone:
      ReportLine("nothing was restored and no piece was deleted");
      return kExitFailed;
    case RestoreRoute::kRecovery:
      if (request->first_piece_lost) {
        ReportLine("the first piece is missing; restoring from the recovery files");
      }
      return RestoreFromRecovery(*request, answer, session);
    case RestoreRoute::kPieces:
      break;
  }
  CliAnswerPrompt prompt(answer, &session.progress);
  const RestoreResult result = RestoreFile(start.params, session.progress, messages, prompt);
  if (const std::optional<RestoreRequest> fallback = RecoveryFallback(*request, start, result);
      fallback && !Interrupted()) {
    ReportLine("a piece is damaged or missing; restoring from the recovery files");
    return RestoreFromRecovery(*fallback, answer, session);
  }
  return EndOfRestore(result, messages);
}

}  // namespace vornadel::cli
