// The re-split tab's form: its fields and their reactions, the browse buttons, the drops, the
// status panels and the target folder history.
#include "tabs/resplit_tab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/file.h"
#include "common/path_text.h"
#include "components/drop_convention.h"
#include "engines/resplit/resplit_inputs.h"
#include "shared/button_glyphs.h"
#include "shared/combo_box_state.h"
#include "shared/file_filters.h"
#include "shared/text_edges.h"
#include "shared/typing_pause.h"
#include "ui_resplit_tab.h"

namespace vornadel {

namespace {

constexpr const char* kLogFilter = N_("ログファイル(*.log)|*.log");
constexpr const char* kMissingListFilter = N_("エラーリスト(*.txt,*.err)|*.txt;*.err");

}  // namespace

TReSplitTab::TReSplitTab(TTabHost& host)
    : TTabPage(host), FreeSpaceOf(FreeSpace), ui_(std::make_unique<Ui::ReSplitTab>()) {
  ui_->setupUi(this);
  SetUpList(ui_->ListView1);
  SetUpList(ui_->ListView2);
  ui_->SpeedButton1->setIcon(RightArrowGlyph(QColor(0, 0, 224)));
  ui_->SpeedButton2->setIcon(CrossGlyph(QColor(224, 0, 0)));

  // Every handler runs under the general error report.
  auto handler = [this](void (TReSplitTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  // The log and the missing list are read when a path is put into their fields, and a typed
  // path once typing pauses; the source field only measures its file.
  edit6_pause_ = new TypingPause(ui_->Edit6, handler(&TReSplitTab::Edit6Change));
  connect(ui_->Edit7, &QLineEdit::textChanged, this, handler(&TReSplitTab::Edit7Change));
  edit12_pause_ = new TypingPause(ui_->Edit12, handler(&TReSplitTab::Edit12Change));
  // ComboBox6 reacts to the user only: typing, or picking an entry of the history.
  connect(ui_->ComboBox6->lineEdit(), &QLineEdit::textEdited, this,
          handler(&TReSplitTab::ComboBox6Change));
  connect(ui_->ComboBox6, &QComboBox::activated, this, handler(&TReSplitTab::ComboBox6Change));
  connect(ui_->Button7, &QPushButton::clicked, this, handler(&TReSplitTab::Button7Click));
  connect(ui_->Button15, &QPushButton::clicked, this, handler(&TReSplitTab::Button15Click));
  connect(ui_->Button12, &QPushButton::clicked, this, handler(&TReSplitTab::Button12Click));
  connect(ui_->Button18, &QPushButton::clicked, this, handler(&TReSplitTab::Button18Click));
  connect(ui_->SpeedButton1, &QToolButton::clicked, this, handler(&TReSplitTab::SpeedButton1Click));
  connect(ui_->SpeedButton2, &QToolButton::clicked, this, handler(&TReSplitTab::SpeedButton2Click));
  connect(ui_->Button8, &QPushButton::clicked, this, handler(&TReSplitTab::Button8Click));
}

TReSplitTab::~TReSplitTab() = default;

void TReSplitTab::TabShow() {
  host_.DropDst(1).Retarget(ui_->Edit6, kReSplitTab);
  host_.DropDst(2).Retarget(ui_->Edit7, kReSplitTab);
  host_.DropDst(3).Retarget(ui_->ComboBox6, kReSplitTab);
  host_.DropDst(4).Retarget(ui_->Edit12, kReSplitTab);
  host_.ShowSourceFileSize(FromQ(ui_->Edit7->text()));
  host_.ShowTargetDriveFree(FromQ(ui_->ComboBox6->currentText()));
}

void TReSplitTab::ApplySettings(const Settings& settings) {
  ApplyComboBoxState(ui_->ComboBox6, settings.resplit_target);
}

void TReSplitTab::CollectSettings(Settings& settings) const {
  settings.resplit_target = ReadComboBoxState(ui_->ComboBox6);
}

void TReSplitTab::FileDrop(int drop_target, const QStringList& files) {
  // Putting a path into Edit6, Edit7 or Edit12 runs that field's change handler.
  QLineEdit* file_fields[] = {ui_->Edit6, ui_->Edit7, nullptr, ui_->Edit12};
  if (drop_target == 3) {
    if (const std::optional<std::string> folder = DroppedFolder(files)) {
      ui_->ComboBox6->setEditText(ToQ(*folder));
    }
  } else if (drop_target >= 1 && drop_target <= 4) {
    if (const std::optional<std::string> file = DroppedFile(files)) {
      file_fields[drop_target - 1]->setText(ToQ(*file));
    }
  }
}

void TReSplitTab::Edit7Change() {
  const std::string source = FromQ(ui_->Edit7->text());
  // Panel 0; here a missing file reads "???" without " Bytes".
  if (FileExists(source)) {
    host_.ShowSourceFileSize(source);
  } else {
    host_.SetStatusPanel(0, QStringLiteral("SourceFileSize : ???"));
  }
  // The target folder suggestion: the default split folder when it is on, otherwise the
  // source's folder. A change that leaves no folder to suggest keeps the target as it is.
  const Settings settings = host_.CollectSettings();
  const std::string suggestion = settings.default_split_folder_on
                                     ? WithTrailingSeparator(settings.default_split_folder)
                                     : SuggestedTargetFolder(source);
  if (!suggestion.empty()) ui_->ComboBox6->setEditText(ToQ(suggestion));
}

void TReSplitTab::ComboBox6Change() {
  host_.ShowTargetFolderFree(FromQ(ui_->ComboBox6->currentText()));
}

void TReSplitTab::Button7Click() {
  host_.PrepareOpenDialog(FromQ(ui_->Edit6->text()), kLogFilter);
  if (const std::optional<std::string> path = host_.ExecuteOpenDialog()) {
    ui_->Edit6->setText(ToQ(*path));
  }
}

void TReSplitTab::Button15Click() {
  host_.PrepareOpenDialog(FromQ(ui_->Edit7->text()), kAllFilesFilter);
  if (const std::optional<std::string> path = host_.ExecuteOpenDialog()) {
    ui_->Edit7->setText(ToQ(*path));
  }
}

void TReSplitTab::Button18Click() {
  host_.PrepareOpenDialog(FromQ(ui_->Edit12->text()), kMissingListFilter);
  if (const std::optional<std::string> path = host_.ExecuteOpenDialog()) {
    ui_->Edit12->setText(ToQ(*path));
  }
}

void TReSplitTab::Button12Click() {
  if (const std::optional<std::string> folder =
          host_.BrowseFolder(FromQ(ui_->ComboBox6->currentText()))) {
    ui_->ComboBox6->setEditText(ToQ(*folder));
    host_.ShowTargetFolderFree(*folder);
  }
}

}  // namespace vornadel
