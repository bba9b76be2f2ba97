#include "tabs/rename_tab.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringList>
#include <QStyle>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/path_text.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/pieces/named_output.h"
#include "shared/combo_box_state.h"
#include "shared/text_edges.h"
#include "ui_rename_tab.h"

namespace vornadel {

namespace {

// How often the list is redrawn (and pending events run) while it fills or while its files are
// renamed. Every line at once made a folder of 2,000 files take seconds and one of 15,000 files
// minutes: each redraw lays out the whole list.
constexpr int kRedrawIntervalMs = 50;

}  // namespace

TReNameTab::TReNameTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::ReNameTab>()) {
  ui_->setupUi(this);
  ui_->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  // Every line is one line of text: the list lays out tens of thousands of them at once.
  ui_->ListBox2->setUniformItemSizes(true);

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
  host_.SetStatusPanel(0, tr("内部ファイル名を取り出します"));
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
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(list_.size()));
  for (size_t i = 0; i < list_.size(); ++i) lines << ToVisibleQ(list_.line(i));
  ui_->ListBox2->clear();
  ui_->ListBox2->addItems(lines);
}

bool TReNameTab::RedrawDue() {
  if (since_redraw_.isValid() && since_redraw_.elapsed() < kRedrawIntervalMs) return false;
  since_redraw_.start();
  return true;
}

void TReNameTab::ShowButtons() {
  ui_->Button21->setEnabled(list_.start_enabled());
  ui_->Button20->setEnabled(list_.undo_enabled());
}

void TReNameTab::ShowDoneLine(size_t i) {
  const int row = static_cast<int>(i);
  if (QListWidgetItem* item = ui_->ListBox2->item(row)) item->setText(ToVisibleQ(list_.line(i)));
  // Selecting a line scrolls to it, which lays the list out again: once per redraw.
  if (!RedrawDue() && i + 1 < list_.size()) return;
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
  // The lines listed so far are shown once per redraw interval; the whole list when it is done.
  size_t shown = 0;
  since_redraw_.invalidate();
  const auto line_added = [&](size_t i) {
    if (!RedrawDue()) return;
    if (shown == 0) ui_->ListBox2->clear();
    QStringList lines;
    for (; shown <= i; ++shown) lines << ToVisibleQ(list_.line(shown));
    ui_->ListBox2->addItems(lines);
    QCoreApplication::processEvents();
  };
  list_.List(folder, history, FromQ(ui_->ComboBox10->currentText()), line_added);
}

void TReNameTab::Button21Click() {
  OperationGuard guard(host_);
  const auto show = qScopeGuard([this] { ShowButtons(); });
  DialogMessageSink messages(host_.Dialogs());
  since_redraw_.invalidate();
  list_.Start(messages, host_.AnnounceEnd(), [this](size_t i) { ShowDoneLine(i); });
}

void TReNameTab::Button20Click() {
  OperationGuard guard(host_);
  const auto show = qScopeGuard([this] { ShowButtons(); });
  ui_->ListBox2->scrollToTop();
  DialogMessageSink messages(host_.Dialogs());
  since_redraw_.invalidate();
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
