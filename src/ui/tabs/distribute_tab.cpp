/*
 * A tab page that moves a folder's files into size-limited subfolders: it keeps the size and
 * folder boxes in the settings, takes a folder from a drop or a folder chooser, and runs the
 * distribution from Button27. The click handler fixes the folder, builds a DistributeRequest from
 * the boxes and radio groups, and passes it with the host's progress box and a dialog message sink
 * to RunDistribution; a scope guard writes the folder history back to ComboBox12 however the run
 * ends.
 */
#include "tabs/distribute_tab.h"

#include <QButtonGroup>
#include <QScopeGuard>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/distribute/distribute_files.h"
#include "shared/combo_box_state.h"
#include "shared/text_edges.h"
#include "ui_distribute_tab.h"

namespace vornadel {

TDistributeTab::TDistributeTab(TTabHost& host)
    : TTabPage(host),
      ui_(std::make_unique<Ui::DistributeTab>()),
      radio_group3_(new QButtonGroup(this)),
      radio_group4_(new QButtonGroup(this)) {
  ui_->setupUi(this);
  // These ids are what checkedId returns in Button27Click: group 3's id 1 means random order, and
  // group 4's id goes into request.layout as it is.
  radio_group3_->addButton(ui_->RadioGroup3Item0, 0);  // "順番"
  radio_group3_->addButton(ui_->RadioGroup3Item1, 1);  // "ランダム"
  radio_group4_->addButton(ui_->RadioGroup4Item0, 0);  // "リスト"
  radio_group4_->addButton(ui_->RadioGroup4Item1, 1);  // "サムネイル"
  ui_->RadioGroup3Item0->setChecked(true);
  ui_->RadioGroup4Item0->setChecked(true);
  // ComboBox13 supplies the request's url_path; its entries are fixed here and are not read from
  // the settings.
  ui_->ComboBox13->addItems({QStringLiteral("./"), QStringLiteral("./image/")});
  ui_->ComboBox13->setCurrentIndex(0);

  connect(ui_->ComboBox11, &QComboBox::editTextChanged, this, &TDistributeTab::ComboBoxChange);
  connect(ui_->ComboBox12, &QComboBox::editTextChanged, this, &TDistributeTab::ComboBoxChange);
  // Wraps a member handler so that each click runs it through host_.RunHandler instead of calling
  // it directly.
  auto handler = [this](void (TDistributeTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  connect(ui_->Button25, &QPushButton::clicked, this, handler(&TDistributeTab::Button25Click));
  connect(ui_->Button27, &QPushButton::clicked, this, handler(&TDistributeTab::Button27Click));
}

TDistributeTab::~TDistributeTab() = default;

void TDistributeTab::TabShow() {
  host_.SetStatusPanel(0, tr("ファイルを複数のフォルダに振分けます"));
  host_.SetStatusPanel(1, QString());
  host_.DropDst(2).Retarget(ui_->ComboBox12, kDistributeTab);
}

void TDistributeTab::ApplySettings(const Settings& settings) {
  ApplyComboBoxState(ui_->ComboBox11, settings.distribute_size);
  ApplyComboBoxState(ui_->ComboBox12, settings.distribute_folder);
  // Called directly so that Button27 follows the loaded texts whether or not the edit text changed
  // and emitted a signal.
  ComboBoxChange();
}

void TDistributeTab::CollectSettings(Settings& settings) const {
  settings.distribute_size = ReadComboBoxState(ui_->ComboBox11);
  settings.distribute_folder = ReadComboBoxState(ui_->ComboBox12);
}

void TDistributeTab::FileDrop(int drop_target, const QStringList& files) {
  // Only drop target 2, the folder box that TabShow retargets to ComboBox12, is handled here.
  if (drop_target != 2) return;
  if (std::optional<std::string> folder = DroppedFolder(files)) {
    ui_->ComboBox12->setEditText(ToQ(*folder));
  }
}

void TDistributeTab::ComboBoxChange() {
  ui_->Button27->setEnabled(!ui_->ComboBox11->currentText().isEmpty() &&
                            !ui_->ComboBox12->currentText().isEmpty());
}

void TDistributeTab::Button25Click() {
  const std::string text = FromQ(ui_->ComboBox12->currentText());
  if (std::optional<std::string> folder = host_.BrowseFolder(text)) {
    ui_->ComboBox12->setEditText(ToQ(*folder));
  }
}

void TDistributeTab::Button27Click() {
  OperationGuard guard(host_);
  const std::string typed = FromQ(ui_->ComboBox12->currentText());
  // A relative folder is recorded as the folder it named when the run started.
  std::string folder = FolderExists(typed) ? AbsolutePath(typed) : typed;
  // history is handed to the request; old_history lets the guard below tell whether the run
  // changed it.
  const std::vector<std::string> old_history = ComboBoxItems(ui_->ComboBox12);
  std::vector<std::string> history = old_history;
  // The folder is recorded before the size is read, so it stays recorded when the size text
  // is refused.
  const auto write_back = qScopeGuard([&] {
    // The box is refilled only when something differs: a typed "dist" that exists becomes its
    // absolute path, so it is rewritten even when the history is the same.
    if (folder != typed || history != old_history) {
      SetComboBoxHistory(ui_->ComboBox12, history, folder);
    }
  });
  DistributeRequest request(folder, history, FromQ(ui_->ComboBox11->currentText()));
  // True only when "ランダム" is checked.
  request.random = radio_group3_->checkedId() == 1;
  // The layout is the button id as it stands: 0 for the list, 1 for thumbnails.
  request.layout = radio_group4_->checkedId();
  request.url_path = FromQ(ui_->ComboBox13->currentText());
  request.announce_end = host_.AnnounceEnd();
  DialogMessageSink messages(host_.Dialogs());
  try {
    RunDistribution(request, host_.ProgressBoxR1(), messages);
  } catch (const FsError& error) {
    // A file error stopped the run; the files moved so far stay in their subfolders. The error
    // is reported first, then that the distribution failed.
    host_.Dialogs().ShowErrorReport(error.what());
    // Shown through the same sink as the run's own messages, after the error report.
    ShowError(messages,
              std::string(Translate(kDistributeFailedText)) + "\n" +
                  Translate(N_("まだ移動していないファイルは元のフォルダに、移動したファイ"
                               "ルはサブフォルダにあります")));
  }
}

}  // namespace vornadel
