#include "tabs/rename_tab.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QStyle>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/path_text.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/named_output.h"
#include "shared/combo_box_state.h"
#include "shared/text_edges.h"
#include "ui_rename_tab.h"

namespace vornadel {

TReNameTab::TReNameTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::ReNameTab>()) {
  ui_->setupUi(this);
  ui_->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  // Folder names are compared byte for byte: completion must not change the case typed.
  if (QCompleter* completer = ui_->ComboBox9->completer()) {
    completer->setCaseSensitivity(Qt::CaseSensitive);
  }

  auto handler = [this](void (TReNameTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  connect(ui_->Button19, &QPushButton::clicked, this, handler(&TReNameTab::Button19Click));
  connect(ui_->SpeedButton3, &QToolButton::clicked, this, handler(&TReNameTab::SpeedButton3Click));
  connect(ui_->Button21, &QPushButton::clicked, this, handler(&TReNameTab::Button21Click));
  connect(ui_->Button20, &QPushButton::clicked, this, handler(&TReNameTab::Button20Click));
  connect(ui_->Button22, &QPushButton::clicked, this, handler(&TReNameTab::Button22Click));
  connect(ui_->Button23, &QPushButton::clicked, this, handler(&TReNameTab::Button23Click));
}

TReNameTab::~TReNameTab() = default;

void TReNameTab::TabShow() {
  host_.SetStatusPanel(0, QStringLiteral("内部ファイル名を取り出します"));
  host_.SetStatusPanel(1, QString());
  host_.DropDst(2).Retarget(ui_->ComboBox9, kReNameTab);
}

void TReNameTab::ApplySettings(const Settings& settings) {
  ApplyComboBoxState(ui_->ComboBox9, settings.rename_folder);
  ApplyComboBoxState(ui_->ComboBox10, settings.rename_filter);
}

void TReNameTab::CollectSettings(Settings& settings) const {
  settings.rename_folder = ReadComboBoxState(ui_->ComboBox9);
  settings.rename_filter = ReadComboBoxState(ui_->ComboBox10);
}

void TReNameTab::FileDrop(int drop_target, const QStringList& files) {
  if (drop_target != 2) return;
  if (std::optional<std::string> folder = DroppedFolder(files)) {
    ui_->ComboBox9->setEditText(ToQ(*folder));
  }
}

void TReNameTab::ShowList() {
  ui_->ListBox2->clear();
  for (size_t i = 0; i < list_.size(); ++i) ui_->ListBox2->addItem(ToVisibleQ(list_.line(i)));
}

void TReNameTab::ShowButtons() {
  ui_->Button21->setEnabled(list_.start_enabled());
  ui_->Button20->setEnabled(list_.undo_enabled());
}

void TReNameTab::ShowDoneLine(size_t i) {
  const int row = static_cast<int>(i);
  if (QListWidgetItem* item = ui_->ListBox2->item(row)) item->setText(ToVisibleQ(list_.line(i)));
  ui_->ListBox2->setCurrentRow(row);
  ui_->ListBox2->scrollToItem(ui_->ListBox2->currentItem());
  QCoreApplication::processEvents();
}

void TReNameTab::Button19Click() {
  if (std::optional<std::string> folder =
          host_.BrowseFolder(FromQ(ui_->ComboBox9->currentText()))) {
    ui_->ComboBox9->setEditText(ToQ(*folder));
  }
}

void TReNameTab::SpeedButton3Click() {
  // Pending events run while the list fills: no second click may change it meanwhile.
  OperationGuard guard(host_);
  const std::string typed = FromQ(ui_->ComboBox9->currentText());
  // A relative folder is fixed now, so that a later start or undo works in the folder listed.
  std::string folder = FolderExists(typed) ? AbsolutePath(typed) : typed;
  const std::vector<std::string> old_history = ComboBoxItems(ui_->ComboBox9);
  std::vector<std::string> history = old_history;
  const auto show = qScopeGuard([&] {
    // The folder with its separator goes back into the field and the history, also when the
    // listing stopped on an error after recording it.
    if (folder != typed || history != old_history) {
      SetComboBoxHistory(ui_->ComboBox9, history, folder);
    }
    ShowList();
    ShowButtons();
  });
  bool cleared = false;
  const auto line_added = [&](size_t i) {
    if (!cleared) {
      ui_->ListBox2->clear();
      ui_->ListBox2->addItem(ToVisibleQ(list_.line(0)));
      cleared = true;
    }
    ui_->ListBox2->addItem(ToVisibleQ(list_.line(i)));
    QCoreApplication::processEvents();
  };
  list_.List(folder, history, FromQ(ui_->ComboBox10->currentText()), line_added);
}

void TReNameTab::Button21Click() {
  OperationGuard guard(host_);
  const auto show = qScopeGuard([this] { ShowButtons(); });
  DialogMessageSink messages(host_.Dialogs());
  list_.Start(messages, host_.AnnounceEnd(), [this](size_t i) { ShowDoneLine(i); });
}

void TReNameTab::Button20Click() {
  OperationGuard guard(host_);
  const auto show = qScopeGuard([this] { ShowButtons(); });
  ui_->ListBox2->scrollToTop();
  DialogMessageSink messages(host_.Dialogs());
  list_.Undo(messages, host_.AnnounceEnd(), [this](size_t i) { ShowDoneLine(i); });
}

void TReNameTab::Button22Click() {
  host_.SaveDialog1().Filter = kRenameHistoryFilter;
  const std::optional<std::string> chosen = host_.ExecuteSaveDialog();
  if (!chosen) return;
  const std::string path = WithHistoryExtension(*chosen);
  // The history never replaces a file that the list names.
  if (const auto refusal = OutputIsInputRefusal(path, list_.NamedPaths())) {
    DialogMessageSink messages(host_.Dialogs());
    ShowError(messages, *refusal);
    return;
  }
  list_.SaveHistory(path);
}

void TReNameTab::Button23Click() {
  // An empty path: the dialog opens in the current folder.
  host_.PrepareOpenDialog("", kRenameHistoryFilter);
  const std::optional<std::string> chosen = host_.ExecuteOpenDialog();
  if (!chosen) return;
  const auto show = qScopeGuard([this] {
    ShowList();
    ShowButtons();
  });
  list_.LoadHistory(*chosen);
}

}  // namespace vornadel
