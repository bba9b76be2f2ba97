#include "tabs/restore_tab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <optional>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/error_list.h"
#include "engines/first_piece.h"
#include "engines/named_output.h"
#include "engines/restore_engine.h"
#include "engines/set_check.h"
#include "shared/combo_box_state.h"
#include "shared/remember_folder.h"
#include "shared/text_edges.h"
#include "ui_restore_tab.h"

namespace vornadel {

namespace {

constexpr const char* kStartRestoreCaption = "復元開始";
constexpr const char* kStartCheckCaption = "チェック開始";
constexpr const char* kFirstPieceFilter =
    "先頭ファイル(000 or aaa)|*000*;*aaa*|エラーログ(err)|*.err|すべてのファイル(*.*)|*.*";
constexpr const char* kErrorListFilter = "エラーリスト（*.err）|*.err";
// Where a line of the details list keeps its text as it is (the item shows it visibly).
constexpr int kDetailRole = Qt::UserRole;

void ShowWarnings(MessageSink& messages, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) ShowError(messages, text);
}

}  // namespace

TRestoreTab::TRestoreTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::RestoreTab>()) {
  ui_->setupUi(this);
  auto handler = [this](void (TRestoreTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  // Edit5 changes on every keystroke, on the browse button and on a drop.
  connect(ui_->Edit5, &QLineEdit::textChanged, this, handler(&TRestoreTab::Edit5Change));
  // Only the user's own changes of the target folder refresh the free-space panel.
  connect(ui_->ComboBox7->lineEdit(), &QLineEdit::textEdited, this,
          handler(&TRestoreTab::ComboBox7Change));
  connect(ui_->ComboBox7, &QComboBox::activated, this, handler(&TRestoreTab::ComboBox7Change));
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, handler(&TRestoreTab::CheckBox1Click));
  connect(ui_->Button5, &QPushButton::clicked, this, handler(&TRestoreTab::Button5Click));
  connect(ui_->Button4, &QPushButton::clicked, this, handler(&TRestoreTab::Button4Click));
  connect(ui_->Button6, &QPushButton::clicked, this, handler(&TRestoreTab::Button6Click));
  connect(ui_->Button14, &QPushButton::clicked, this, handler(&TRestoreTab::Button14Click));
  connect(ui_->Button24, &QPushButton::clicked, this, handler(&TRestoreTab::Button24Click));
}

TRestoreTab::~TRestoreTab() = default;

void TRestoreTab::TabShow() {
  host_.DropDst(1).Retarget(ui_->Edit5, kRestoreTab);
  host_.DropDst(2).Retarget(ui_->ComboBox7, kRestoreTab);
  host_.ShowRestoreFileSize(reference_.source_size);
  host_.ShowTargetDriveFree(FromQ(ui_->ComboBox7->currentText()));
}

void TRestoreTab::ApplySettings(const Settings& settings) {
  ApplyComboBoxState(ui_->ComboBox7, settings.restore_target);
}

void TRestoreTab::CollectSettings(Settings& settings) const {
  settings.restore_target = ReadComboBoxState(ui_->ComboBox7);
}

void TRestoreTab::FileDrop(int drop_target, const QStringList& files) {
  if (drop_target == 1) {
    if (std::optional<std::string> file = DroppedFile(files)) ui_->Edit5->setText(ToQ(*file));
  } else if (drop_target == 2) {
    if (std::optional<std::string> folder = DroppedFolder(files)) {
      ui_->ComboBox7->setEditText(ToQ(*folder));
      ComboBox7Change();
    }
  }
}

// --- The details list ---

std::vector<std::string> TRestoreTab::Details() const {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(ui_->ListBox1->count()));
  for (int i = 0; i < ui_->ListBox1->count(); ++i) {
    lines.push_back(FromQ(ui_->ListBox1->item(i)->data(kDetailRole).toString()));
  }
  return lines;
}

void TRestoreTab::SetDetails(const std::vector<std::string>& lines) {
  ui_->ListBox1->clear();
  for (const std::string& line : lines) {
    // Shown with its control characters visible; kept as it is for the error list.
    auto* item = new QListWidgetItem(ToVisibleQ(line), ui_->ListBox1);
    item->setData(kDetailRole, ToQ(line));
  }
}

// --- Inspection of Edit5 ---

void TRestoreTab::Edit5Change() {
  const std::string path = FromQ(ui_->Edit5->text());
  if (IsErrorListPath(path)) {
    LoadErrorListFile(path);
    return;
  }
  const Settings settings = host_.CollectSettings();
  const PieceInspection inspection = InspectFirstPiece(
      path, reference_, settings.default_restore_folder_on, settings.default_restore_folder);
  // No file there (yet): the path is still being typed, nothing changes.
  if (!inspection.changed) return;
  ShowInspection(path, inspection);
}

void TRestoreTab::ShowInspection(const std::string& path, const PieceInspection& inspection) {
  reference_ = inspection.header;
  first_piece_path_.clear();
  SetDetails(inspection.details);
  ui_->Button6->setEnabled(inspection.start_enabled);
  ui_->Button14->setEnabled(inspection.save_enabled);
  ui_->Button24->setEnabled(inspection.recheck_enabled);
  host_.SetStatusPanel(0, ToQ(inspection.status_text));
  if (inspection.error) {
    DialogMessageSink messages(host_.Dialogs());
    ShowError(messages, *inspection.error);
    return;
  }
  parts_ = inspection.parts;
  if (inspection.start_enabled) first_piece_path_ = path;
  // The free-space panel is not refreshed here; it follows the user's own changes.
  if (inspection.target_folder) ui_->ComboBox7->setEditText(ToQ(*inspection.target_folder));
}

void TRestoreTab::LoadErrorListFile(const std::string& path) {
  const ErrorListInspection list = InspectErrorList(path, Details(), reference_, parts_);
  if (list.loaded) {
    first_piece_path_.clear();
    reference_ = list.header;
    parts_ = list.parts;
    std::vector<std::string> details = list.details;
    SetDetails(details);
    ui_->Button6->setEnabled(false);
    ui_->Button14->setEnabled(true);
    if (list.folder) {
      if (std::optional<std::string> folder = ChooseErrorListFolder(*list.folder)) {
        SetErrorListFolder(details, parts_, *folder);
        SetDetails(details);
      }
    }
  }
  ui_->Button24->setEnabled(list.recheck_enabled);
  // Said only about a list that was read: while the path names no file it is still being typed.
  if (list.loaded && list.information) {
    DialogMessageSink messages(host_.Dialogs());
    ShowInformation(messages, *list.information);
  }
}

std::optional<std::string> TRestoreTab::ChooseErrorListFolder(const std::string& folder) {
  // TRazuvir3: "OK" or closing keeps the folder as read (nullopt); "選択" opens the folder
  // chooser there, and the folder line is then written anew whether or not one was chosen.
  if (!host_.Dialogs().AskChooseOtherFolder(folder)) return std::nullopt;
  return host_.BrowseFolder(folder).value_or(folder);
}

// --- Buttons beside the fields ---

void TRestoreTab::Button5Click() {
  host_.PrepareOpenDialog(FromQ(ui_->Edit5->text()), kFirstPieceFilter);
  const std::optional<std::string> chosen = host_.ExecuteOpenDialog();
  if (!chosen) return;
  // The same file again leaves the text as it is, so it is not inspected again: a first piece
  // that was read from it may start again.
  if (*chosen == FromQ(ui_->Edit5->text()) && *chosen == first_piece_path_) {
    ui_->Button6->setEnabled(true);
  }
  ui_->Edit5->setText(ToQ(*chosen));
}

void TRestoreTab::Button4Click() {
  if (std::optional<std::string> folder =
          host_.BrowseFolder(FromQ(ui_->ComboBox7->currentText()))) {
    ui_->ComboBox7->setEditText(ToQ(*folder));
  }
  ComboBox7Change();
}

void TRestoreTab::ComboBox7Change() {
  host_.ShowTargetFolderFree(FromQ(ui_->ComboBox7->currentText()));
}

void TRestoreTab::CheckBox1Click() {
  const bool check_only = ui_->CheckBox1->isChecked();
  ui_->Button6->setText(QString::fromUtf8(check_only ? kStartCheckCaption : kStartRestoreCaption));
  if (check_only) ui_->CheckBox12->setChecked(false);
}

// --- Start (Button6) ---

void TRestoreTab::Button6Click() {
  OperationGuard guard(host_);
  DialogMessageSink messages(host_.Dialogs());
  if (!ValidateStart(messages)) return;
  const bool check_only = ui_->CheckBox1->isChecked();
  const bool deleting = ui_->CheckBox12->isChecked();
  std::string target = FromQ(ui_->ComboBox7->currentText());
  // Checking needs no target folder: an empty field has nothing to prepare, measure or remember.
  if (!target.empty() && !PrepareTarget(target, check_only, deleting, messages)) return;
  if (check_only) {
    RunCheckOnly(messages);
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

bool TRestoreTab::PrepareTarget(std::string& target, bool check_only, bool deleting,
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
  // Restoring while deleting always compares, since the pieces go as the output grows.
  if ((host_.CollectSettings().check_free_space && !check_only) || deleting) {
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

void TRestoreTab::RunCheckOnly(MessageSink& messages) {
  const CheckResult result = CheckWholeSet(messages);
  ui_->Button14->setEnabled(true);
  ui_->Button24->setEnabled(result.rows > 0);
  // A check that stopped early has said why (newer format) or was cancelled: never "sound".
  if (!host_.AnnounceEnd() || result.stopped()) return;
  if (result.sound()) {
    ShowInformation(messages, kCheckSoundText);
  } else {
    ShowWarnings(messages, CheckFailureTexts(result));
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
  if (!host_.AnnounceEnd()) return;
  // The notice also says how many pieces could not be deleted, and what the output holds.
  if (result.result == 0) {
    ShowInformation(messages, RestoreEndNotice(result));
  } else {
    ShowError(messages, RestoreEndNotice(result));
  }
}

void TRestoreTab::RunRestoreWhileDeleting(const std::string& target, MessageSink& messages) {
  const CheckResult check = CheckWholeSet(messages);
  ui_->Button14->setEnabled(true);
  // Pieces are deleted only after a full check found every one of them sound; why it did not
  // is said whatever the end-of-work setting (a stopped check has said it or was cancelled).
  if (!check.sound()) {
    ShowWarnings(messages, CheckFailureTexts(check));
    return;
  }
  RunRestore(target, true, messages);
}

// --- The error list ---

void TRestoreTab::Button14Click() {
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
  // Only the rows count: the pieces of a re-check do not make up the whole file.
  if (!host_.AnnounceEnd() || result.stopped()) return;
  if ((result.bits & kCheckBadPieces) != 0) {
    ShowError(messages, kCheckBadPiecesText);
  } else {
    ShowInformation(messages, kCheckSoundText);
  }
}

}  // namespace vornadel
