// The restore tab's start button: the checks in their order, the three runs (check only, restore,
// restore while deleting) and the continuation of an interrupted restore while deleting, with
// their notices; and the error list's buttons (save, re-check).
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "dialogs/dialog_sinks.h"
#include "engines/pieces/named_output.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/restore/error_list.h"
#include "engines/restore/interrupted_restore.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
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
  if (!ValidateStart(messages)) return;
  const bool check_only = ui_->CheckBox1->isChecked();
  const bool deleting = ui_->CheckBox12->isChecked();
  const bool resume = !check_only && !resume_path_.empty();
  // Restoring while deleting always compares, since the pieces go as the output grows; a
  // continued restore's output already holds what the deleted pieces held.
  const bool measure_space =
      !resume && ((host_.CollectSettings().check_free_space && !check_only) || deleting);
  std::string target = FromQ(ui_->ComboBox7->currentText());
  // Checking needs no target folder: an empty field has nothing to prepare, measure or remember.
  if (!target.empty() && !PrepareTarget(target, check_only, measure_space, messages)) return;
  if (check_only) {
    RunCheckOnly(messages);
  } else if (resume) {
    RunResume(target, messages);
  } else if (deleting) {
    RunRestoreWhileDeleting(target, messages);
  } else {
    RunRestore(target, false, messages);
  }
}

bool TRestoreTab::ValidateStart(MessageSink& messages) const {
  const std::string path = FromQ(ui_->Edit5->text());
  const bool check_only = ui_->CheckBox1->isChecked();
  if ((!check_only && ui_->ComboBox7->currentText().isEmpty()) || path.empty()) {
    ShowError(messages, kMissingInputText);
    return false;
  }
  if (!FileExists(path)) {
    ShowError(messages, kFileNotFoundText);
    return false;
  }
  return true;
}

bool TRestoreTab::PrepareTarget(std::string& target, bool check_only, bool measure_space,
                                MessageSink& messages) {
  target = WithTrailingSeparator(target);
  ui_->ComboBox7->setEditText(ToQ(target));
  // A check writes nothing there: a folder that does not exist is left absent.
  const bool exists = FolderExists(target);
  if (!exists && !check_only) {
    try {
      CreateFolders(target);
    } catch (const FsError&) {
      ShowError(messages, kFolderNotMadeText);
      return false;
    }
  }
  if (measure_space) {
    const std::string volume = FolderExists(target) ? target : LongestExistingFolder(target);
    if (FreeSpace(volume) < reference_.source_size) {
      ShowError(messages, kNotEnoughSpaceText);
      return false;
    }
  }
  RememberFolder(ui_->ComboBox7, target);
  return true;
}

CheckResult TRestoreTab::RunCheck(const CheckParams& params, MessageSink& messages) {
  std::vector<std::string> details = Details();
  try {
    const CheckResult result = CheckSet(params, details, host_.ProgressBoxR1(), messages);
    SetDetails(details);
    return result;
  } catch (...) {
    SetDetails(details);  // the rows found before the failure stay in view
    throw;
  }
}

CheckResult TRestoreTab::CheckWholeSet(MessageSink& messages) {
  CheckParams params;
  params.parts = parts_;
  params.names = PieceNamesOfSet(parts_, reference_.piece_count);
  params.tolerate_piece_numbers = false;
  params.reference = reference_;
  return RunCheck(params, messages);
}

void TRestoreTab::AfterCheck(const CheckResult& result) {
  ui_->Button14->setEnabled(!result.stopped());
}

void TRestoreTab::RunCheckOnly(MessageSink& messages) {
  const CheckResult result = CheckWholeSet(messages);
  AfterCheck(result);
  ui_->Button24->setEnabled(result.rows > 0);
  // A check that stopped early has said why (newer format) or was cancelled: never "sound".
  if (result.stop == CheckStop::Cancelled) {
    ShowInformation(messages, kCheckStoppedText);
    return;
  }
  if (result.stopped()) return;
  if (host_.AnnounceEnd()) {
    if (result.sound()) {
      ShowInformation(messages, kCheckSoundText);
    } else {
      ShowWarnings(messages, CheckFailureTexts(result));
    }
  }
  ShowRecoveryAssessment(result, messages);
}

void TRestoreTab::ShowRecoveryAssessment(const CheckResult& result, MessageSink& messages) {
  // Only lost or damaged pieces are the recovery files' business: a set whose pieces are all
  // sound but whose whole-file CRC-16 would not match holds the bytes the split protected.
  if (result.stopped() || (result.bits & (kCheckBadPieces | kCheckUnended)) == 0) return;
  if (FindRecoveryFiles(parts_.folder, parts_.base).empty()) return;
  const SetRecovery recovery =
      AssessSetRecovery(parts_.folder, parts_.base, &reference_, host_.ProgressBoxR1());
  if (recovery.repairable()) {
    ShowInformation(messages, RecoveryAssessmentMessage(recovery));
  } else {
    ShowError(messages, RecoveryAssessmentMessage(recovery));
  }
}

void TRestoreTab::RunRestore(const std::string& target, bool delete_after_use,
                             MessageSink& messages) {
  RestoreParams params;
  params.parts = parts_;
  params.target_folder = target;
  params.delete_after_use = delete_after_use;
  params.reference = reference_;
  params.ask_before_overwrite = host_.CollectSettings().check_same_name;
  DialogAnswerPrompt prompt(host_.Dialogs(), [this] { return host_.MaskPassword(); });
  const RestoreResult result = RestoreFile(params, host_.ProgressBoxR1(), messages, prompt);
  // A restore while deleting that stopped once pieces were gone says which, and what the output
  // holds, whatever the end-of-work setting.
  if (delete_after_use && result.result() != 0) {
    if (const std::optional<std::string> text = StoppedRestoreText(parts_, result)) {
      ShowError(messages, *text);
      return;
    }
  }
  ShowRestoreEnd(result, messages);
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

void TRestoreTab::RunRestoreWhileDeleting(const std::string& target, MessageSink& messages) {
  const CheckResult check = CheckWholeSet(messages);
  AfterCheck(check);
  // Pieces are deleted only after a full check found every one of them sound; why it did not
  // is said whatever the end-of-work setting (a check of a newer format has said it).
  if (check.stop == CheckStop::Cancelled) {
    ShowInformation(messages, kCheckStoppedNothingRestoredText);
    return;
  }
  if (!check.sound()) {
    ShowWarnings(messages, CheckFailureTexts(check));
    ShowRecoveryAssessment(check, messages);
    return;
  }
  RunRestore(target, true, messages);
}

void TRestoreTab::RunResume(const std::string& target, MessageSink& messages) {
  ResumeParams params;
  params.piece_path = resume_path_;
  params.target_folder = target;
  params.delete_after_use = ui_->CheckBox12->isChecked();
  DialogAnswerPrompt prompt(host_.Dialogs(), [this] { return host_.MaskPassword(); });
  const ResumeResult result = ResumeRestore(params, host_.ProgressBoxR1(), messages, prompt);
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
  if (result.restore.result() != 0 && params.delete_after_use) {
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
  const std::string path = FromQ(ui_->Edit5->text());
  if (path.empty()) {
    ShowError(messages, kMissingInputText);
    return;
  }
  if (!FileExists(path)) {
    ShowError(messages, kFileNotFoundText);
    return;
  }
  CheckParams params;
  params.parts = parts_;
  params.names = ErrorListRowNames(Details());
  params.tolerate_piece_numbers = true;  // the names are a part of the set
  params.reference = reference_;
  const CheckResult result = RunCheck(params, messages);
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
