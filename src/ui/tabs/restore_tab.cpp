// The restore tab's form: its fields and their reactions, the inspection of Edit5, the details
// list, the browse buttons, the drops and the target folder history. Button6 and its runs, and
// the error list's buttons, are in restore_tab_start.cpp.
#include "tabs/restore_tab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <iterator>
#include <optional>

#include "common/file.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/interrupted_restore.h"
#include "engines/restore/restore_tab_view.h"
#include "shared/combo_box_state.h"
#include "shared/text_edges.h"
#include "shared/typing_pause.h"
#include "ui_restore_tab.h"

namespace vornadel {

namespace {

constexpr const char* kFirstPieceFilter =
    N_("先頭ファイル(000 or aaa)|*000*;*aaa*|エラーログ(err)|*.err|すべてのファイル(*.*)|*.*");
// Where a line of the details list keeps its text as it is (the item shows it visibly).
constexpr int kDetailRole = Qt::UserRole;

}  // namespace

TRestoreTab::TRestoreTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::RestoreTab>()) {
  ui_->setupUi(this);
  auto handler = [this](void (TRestoreTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  // Edit5 changes on every keystroke, on the browse button and on a drop: a path put there is
  // inspected at once, a typed one when typing pauses.
  edit5_pause_ = new TypingPause(ui_->Edit5, handler(&TRestoreTab::Edit5Change));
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
  resume_path_.clear();
  std::vector<std::string> details = inspection.details;
  // A later piece of a set whose first piece is gone may continue an interrupted restore while
  // deleting; the engines decide when that is offered.
  if (!inspection.error && !inspection.first_piece &&
      MayContinueInterruptedRestore(path, inspection.header)) {
    resume_path_ = path;
    details.insert(details.end(), std::begin(kResumeOfferLines), std::end(kResumeOfferLines));
  }
  SetDetails(details);
  const RestoreTabButtons buttons = ButtonsAfterPiece(inspection);
  ui_->Button6->setEnabled(buttons.start || !resume_path_.empty());
  ui_->Button14->setEnabled(buttons.save);
  ui_->Button24->setEnabled(buttons.recheck);
  UpdateStartButton();
  host_.SetStatusPanel(0, ToQ(inspection.status_text));
  if (inspection.error) {
    DialogMessageSink messages(host_.Dialogs());
    ShowError(messages, *inspection.error);
    return;
  }
  parts_ = inspection.parts;
  if (inspection.first_piece) first_piece_path_ = path;
  // The free-space panel is not refreshed here; it follows the user's own changes.
  if (inspection.target_folder) ui_->ComboBox7->setEditText(ToQ(*inspection.target_folder));
}

void TRestoreTab::UpdateStartButton() {
  const bool check_only = ui_->CheckBox1->isChecked();
  const bool resume = !resume_path_.empty();
  // "復元再開" is the caption that the interrupted restore's messages name
  // (kResumeRestoreCaption).
  ui_->Button6->setText(check_only ? tr("チェック開始") : resume ? tr("復元再開") : tr("復元開始"));
  // Only a first piece can start a check.
  if (resume) ui_->Button6->setEnabled(!check_only);
}

bool TRestoreTab::InspectPendingPath(const QWidget* button) {
  if (!edit5_pause_->Pending()) return true;
  edit5_pause_->Flush();
  return button->isEnabled();
}

void TRestoreTab::LoadErrorListFile(const std::string& path) {
  const ErrorListInspection list = InspectErrorList(path, Details(), reference_, parts_);
  if (list.loaded) {
    first_piece_path_.clear();
    resume_path_.clear();
    UpdateStartButton();
    reference_ = list.header;
    parts_ = list.parts;
    std::vector<std::string> details = list.details;
    SetDetails(details);
    ui_->Button6->setEnabled(list.buttons.start);
    ui_->Button14->setEnabled(list.buttons.save);
    if (list.folder) {
      if (std::optional<std::string> folder = ChooseErrorListFolder(*list.folder)) {
        SetErrorListFolder(details, parts_, *folder);
        SetDetails(details);
      }
    }
  }
  ui_->Button24->setEnabled(list.buttons.recheck);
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
  if (*chosen == FromQ(ui_->Edit5->text()) &&
      (*chosen == first_piece_path_ || *chosen == resume_path_)) {
    ui_->Button6->setEnabled(true);
    UpdateStartButton();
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
  UpdateStartButton();
  if (ui_->CheckBox1->isChecked()) ui_->CheckBox12->setChecked(false);
}

}  // namespace vornadel
