// The restore tab's start button: the checks in their order, the three runs (check only, restore,
// restore while deleting) and the continuation of an interrupted restore while deleting, with
// their notices; and the error list's buttons (save, re-check).
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "common/file.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "dialogs/dialog_sinks.h"
#include "engines/pieces/named_output.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/restore/error_list.h"
#include "engines/restore/interrupted_restore.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "engines/restore/restore_start.h"
#include "shared/remember_folder.h"
#include "shared/text_edges.h"
#include "shared/typing_pause.h"
#include "tabs/restore_tab.h"
#include "ui_restore_tab.h"

namespace vornadel {

namespace {

constexpr const char* kErrorListFilter = N_("エラーリスト（*.err）|*.err");
// A check the user cancelled: its list is not the set's.
constexpr const char* kCheckStoppedText =
    N_("チェックを中止しました。途中までの結果のため、エラーリストは保存できません");
constexpr const char* kNothingRestoredText = N_("何も復元せず、分割ファイルも削除していません");
// The check before a restore while deleting, cancelled.
constexpr const char* kCheckStoppedNothingRestoredText =
    N_("チェックを中止しました。何も復元せず、分割ファイルも削除していません");
// The assessment of the recovery files, cancelled (before a restore: on two lines, with
// kNothingRestoredText, so that the box does not wrap a single character onto a line).
constexpr const char* kAssessmentStoppedText = N_("リカバリファイルの確認を中止しました");
constexpr const char* kResumeCancelledText = N_("復元再開を中止しました。何も変更していません");

void ShowWarnings(MessageSink& messages, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) ShowError(messages, text);
}

}  // namespace

// --- Start (Button6) ---

void TRestoreTab::Button6Click() {
  if (!InspectPendingPath(ui_->Button6)) return;
  OperationGuard guard(host_);
  DialogMessageSink messages(host_.Dialogs());
  const bool check_only = ui_->CheckBox1->isChecked();
  RestoreRequest request = Request();
  if (check_only) {
    RunCheckOnly(request, messages);
  } else if (!resume_path_.empty()) {
    RunResume(request, messages);
  } else if (request.delete_after_use) {
    RunRestoreWhileDeleting(request, messages);
  } else {
    RunRestore(request, messages);
  }
}

RestoreRequest TRestoreTab::Request() const {
  const Settings settings = host_.CollectSettings();
  RestoreRequest request;
  request.piece_path = FromQ(ui_->Edit5->text());
  request.target_folder = FromQ(ui_->ComboBox7->currentText());
  request.parts = parts_;
  request.reference = reference_;
  request.delete_after_use = ui_->CheckBox12->isChecked();
  request.check_free_space = settings.check_free_space;
  request.ask_before_overwrite = settings.check_same_name;
  return request;
}

bool TRestoreTab::Started(const StartCheck& check, const RestoreRequest& request,
                          MessageSink& messages) {
  // The separator a start appended stays in the field, whether or not the start went on.
  if (!request.target_folder.empty()) ui_->ComboBox7->setEditText(ToQ(request.target_folder));
  if (!check.go) {
    if (!check.refusal.empty()) ShowError(messages, check.refusal);
    return false;
  }
  // A check without a target folder has none to remember.
  if (!request.target_folder.empty()) RememberFolder(ui_->ComboBox7, request.target_folder);
  return true;
}

void TRestoreTab::KeepingDetails(const std::function<void(std::vector<std::string>&)>& check) {
  const std::vector<std::string> before = Details();
  std::vector<std::string> details = before;
  try {
    check(details);
  } catch (...) {
    SetDetails(details);  // the rows found before the failure stay in view
    throw;
  }
  // A start refused before its check leaves the list as it was, scrolled where it was.
  if (details != before) SetDetails(details);
}

void TRestoreTab::AfterCheck(const CheckResult& result) {
  ui_->Button14->setEnabled(!result.stopped());
}

void TRestoreTab::RunCheckOnly(RestoreRequest& request, MessageSink& messages) {
  SetCheckStart start;
  KeepingDetails([&](std::vector<std::string>& details) {
    start = StartSetCheck(request, details, host_.ProgressBoxR1(), messages);
  });
  if (!Started(start.check, request, messages)) return;
  // A lost first piece runs no check of the pieces: only its recovery files tell about the set.
  if (start.result && !ShowCheckEnd(*start.result, messages)) return;
  ShowRecoveryAssessment(RecoveryAfterCheck(request, start, host_.ProgressBoxR1()), messages);
}

bool TRestoreTab::ShowCheckEnd(const CheckResult& result, MessageSink& messages) {
  AfterCheck(result);
  ui_->Button24->setEnabled(result.rows > 0);
  // A check that stopped early has said why (newer format) or was cancelled: never "sound".
  if (result.stop == CheckStop::Cancelled) {
    ShowInformation(messages, kCheckStoppedText);
    return false;
  }
  if (result.stopped()) return false;
  if (host_.AnnounceEnd()) {
    if (result.sound()) {
      ShowInformation(messages, kCheckSoundText);
    } else {
      ShowWarnings(messages, CheckFailureTexts(result));
    }
  }
  return true;
}

void TRestoreTab::ShowRecoveryAssessment(const std::optional<SetRecovery>& recovery,
                                         MessageSink& messages) {
  if (!recovery) return;
  if (recovery->cancelled) {
    ShowInformation(messages, kAssessmentStoppedText);
    return;
  }
  if (recovery->repairable()) {
    ShowInformation(messages, RecoveryAssessmentMessage(*recovery));
  } else {
    ShowError(messages, RecoveryAssessmentMessage(*recovery));
  }
}

void TRestoreTab::RunRestore(RestoreRequest& request, MessageSink& messages) {
  const RestoreStart start = StartRestore(request);
  if (!Started(start.check, request, messages)) return;
  RunRoute(start, request, messages);
}

void TRestoreTab::RunRestoreWhileDeleting(RestoreRequest& request, MessageSink& messages) {
  RestoreStart start;
  KeepingDetails([&](std::vector<std::string>& details) {
    start = StartRestoreWhileDeleting(request, details, host_.ProgressBoxR1(), messages);
  });
  if (!Started(start.check, request, messages)) return;
  // Pieces are deleted only after a full check found every one of them sound; why it did not
  // is said whatever the end-of-work setting (a check of a newer format has said it). A set
  // that its recovery files repair is restored from them, and a lost first piece at once.
  if (start.set_check) {
    const CheckResult& check = *start.set_check;
    AfterCheck(check);
    if (check.stop == CheckStop::Cancelled) {
      ShowInformation(messages, kCheckStoppedNothingRestoredText);
      return;
    }
    if (start.route == RestoreRoute::kNone) {
      ShowWarnings(messages, CheckFailureTexts(check));
      return;
    }
  }
  RunRoute(start, request, messages);
}

// The restore a start chose: from the pieces, falling back to the recovery files where the
// start allowed it, or from the recovery files.
void TRestoreTab::RunRoute(const RestoreStart& start, const RestoreRequest& request,
                           MessageSink& messages) {
  if (start.route == RestoreRoute::kRecovery) {
    RunRecoveryRestore(request, messages);
    return;
  }
  DialogAnswerPrompt prompt(host_.Dialogs(), [this] { return host_.MaskPassword(); });
  const RestoreResult result = RestoreFile(start.params, host_.ProgressBoxR1(), messages, prompt);
  if (const std::optional<RestoreRequest> fallback = RecoveryFallback(request, start, result)) {
    RunRecoveryRestore(*fallback, messages);
    return;
  }
  // A restore while deleting that stopped once pieces were gone says which, and what the output
  // holds, whatever the end-of-work setting.
  if (start.params.delete_after_use && result.result() != 0) {
    if (const std::optional<std::string> text = StoppedRestoreText(parts_, result)) {
      ShowError(messages, *text);
      return;
    }
  }
  ShowRestoreEnd(result, messages);
}

// The restore from the recovery files, with the end-of-work notice of a restore. The engine has
// shown why it failed. A cancel while the set was assessed is said whatever the end-of-work
// setting, as the cancel of the check before a restore while deleting is: the set was not judged.
void TRestoreTab::RunRecoveryRestore(const RestoreRequest& request, MessageSink& messages) {
  DialogAnswerPrompt prompt(host_.Dialogs(), [this] { return host_.MaskPassword(); });
  const RecoveryRun run =
      RestoreFromRecoveryFiles(request, host_.ProgressBoxR1(), messages, prompt);
  if (run.assessment_cancelled) {
    ShowInformation(messages, std::string(Translate(kAssessmentStoppedText)) + "\n" +
                                  Translate(kNothingRestoredText));
    return;
  }
  if (run.declined || !host_.AnnounceEnd()) return;
  if (run.result.ok()) {
    std::string text = Translate(kRestoreDoneText);
    const RecoveryRestoreResult& result = run.result;
    const std::string kept = KeptFilesText(result.kept, result.first_kept, result.kept_aside);
    if (!kept.empty()) text += "\n" + kept;
    ShowInformation(messages, text);
  } else {
    ShowError(messages, kRestoreFailedText);
  }
}

// The end-of-work notice of a restore; it also says how many pieces could not be deleted.
void TRestoreTab::ShowRestoreEnd(const RestoreResult& result, MessageSink& messages) {
  if (!host_.AnnounceEnd()) return;
  if (result.result() == 0) {
    ShowInformation(messages, RestoreEndNotice(result));
  } else {
    ShowError(messages, RestoreEndNotice(result));
  }
}

void TRestoreTab::RunResume(RestoreRequest& request, MessageSink& messages) {
  const ResumeStart start = StartResume(request);
  if (!Started(start.check, request, messages)) return;
  if (start.restart) {  // an interrupted restore from the recovery files, run again whole
    RunRecoveryRestore(*start.restart, messages);
    return;
  }
  DialogAnswerPrompt prompt(host_.Dialogs(), [this] { return host_.MaskPassword(); });
  const ResumeResult result = ResumeRestore(start.params, host_.ProgressBoxR1(), messages, prompt);
  if (result.end == ResumeEnd::Cancelled) {
    ShowInformation(messages, kResumeCancelledText);
    return;
  }
  if (result.end != ResumeEnd::Restored) {
    // The engine has said why; nothing was changed.
    if (host_.AnnounceEnd()) {
      ShowError(messages, std::string(Translate(kRestoreFailedText)) + "\n" +
                              Translate(kNothingRestoredText));
    }
    return;
  }
  if (const std::optional<std::string> cut = ResumeCutText(result)) {
    ShowInformation(messages, *cut);
  }
  if (result.restore.result() != 0 && start.params.delete_after_use) {
    if (const std::optional<FileNameParts> run =
            ContinuedRunParts(resume_path_, reference_.piece_number, result.first_remaining)) {
      if (const std::optional<std::string> text = StoppedRestoreText(*run, result.restore)) {
        ShowError(messages, *text);
        return;
      }
    }
  }
  ShowRestoreEnd(result.restore, messages);
}

// --- The error list ---

void TRestoreTab::Button14Click() {
  if (!InspectPendingPath(ui_->Button14)) return;
  TFileDialog& dialog = host_.SaveDialog1();
  dialog.Filter = kErrorListFilter;
  const std::optional<std::string> chosen = host_.ExecuteSaveDialog();
  if (!chosen) return;
  const std::string path = ErrorListFileName(*chosen);
  // The list never replaces a piece of the set it describes.
  if (const auto refusal =
          OutputIsInputRefusal(path, PiecePathsOfSet(parts_, reference_.piece_count))) {
    DialogMessageSink messages(host_.Dialogs());
    ShowError(messages, *refusal);
    return;
  }
  SaveErrorList(path, Details());
}

void TRestoreTab::Button24Click() {
  if (!InspectPendingPath(ui_->Button24)) return;
  OperationGuard guard(host_);
  DialogMessageSink messages(host_.Dialogs());
  RestoreRequest request = Request();
  SetCheckStart start;
  KeepingDetails([&](std::vector<std::string>& details) {
    start = StartRecheck(request, details, host_.ProgressBoxR1(), messages);
  });
  if (!start.check.go) {
    ShowError(messages, start.check.refusal);
    return;
  }
  const CheckResult& result = *start.result;
  if (result.stopped()) ui_->Button14->setEnabled(false);
  if (result.stop == CheckStop::Cancelled) {
    ShowInformation(messages, kCheckStoppedText);
    return;
  }
  // Only the rows count: the pieces of a re-check do not make up the whole file.
  if (!host_.AnnounceEnd() || result.stopped()) return;
  if ((result.bits & kCheckBadPieces) != 0) {
    ShowError(messages, kCheckBadPiecesText);
  } else {
    ShowInformation(messages, kCheckSoundText);
  }
}

}  // namespace vornadel
