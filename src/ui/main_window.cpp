#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "common/file.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "components/desktop_notifier.h"
#include "components/drop_dst.h"
#include "components/folder_chooser.h"
#include "components/progress_box.h"
#include "dialogs/dialog_sinks.h"
#include "engines/pieces/opened_file.h"
#include "shared/form_font.h"
#include "shared/return_presses_buttons.h"
#include "shared/status_panels.h"
#include "shared/text_edges.h"
#include "shared/typed_text_boxes.h"
#include "tabs/about_tab.h"
#include "tabs/distribute_tab.h"
#include "tabs/rename_tab.h"
#include "tabs/resplit_tab.h"
#include "tabs/restore_tab.h"
#include "tabs/settings_tab.h"
#include "tabs/split_tab.h"
#include "ui_main_window.h"

namespace vornadel {

namespace {

// The folder histories that "Path.ini" holds.
bool SameHistories(const Settings& a, const Settings& b) {
  return a.split_target.items == b.split_target.items &&
         a.resplit_target.items == b.resplit_target.items &&
         a.restore_target.items == b.restore_target.items &&
         a.rename_folder.items == b.rename_folder.items &&
         a.distribute_folder.items == b.distribute_folder.items;
}

}  // namespace

TabPages MakeTabPages(TTabHost& host) {
  return {new TSplitTab(host),  new TReSplitTab(host),    new TRestoreTab(host),
          new TReNameTab(host), new TDistributeTab(host), new TSettingsTab(host),
          new TAboutTab(host)};
}

TRazuvir::TRazuvir(UserDialogs& dialogs, QWidget* parent)
    : TRazuvir(dialogs, MakeTabPages, parent) {}

TRazuvir::TRazuvir(UserDialogs& dialogs, const TabPageMaker& make_pages, QWidget* parent)
    : TRazuvir(dialogs, ChooseStartFolder(CurrentFolder()), make_pages, parent) {}

TRazuvir::TRazuvir(UserDialogs& dialogs, StartFolderChoice start, const TabPageMaker& make_pages,
                   QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs, [this](const BoxRequest& request) { AnnounceRun(request.text); }),
      ui_(std::make_unique<Ui::MainWindow>()),
      start_(std::move(start)) {
  start_.folder = WithTrailingSeparator(start_.folder);
  ui_->setupUi(this);
  ApplyFormFont(this, 12);
  // Single fixed border: no resizing, no maximising.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(539, 458);
  move(217, 123);
  ui_->StatusPanel2->setText(QString());
  // Panels 0 and 1 share the room left of the Exit button.
  status_panels_ =
      std::make_unique<StatusPanels>(ui_->StatusPanel0, ui_->StatusPanel1, ui_->Button11->x());

  // The tabs, left to right.
  tabs_ = make_pages(*this);
  const QString captions[] = {tr("分割"),   tr("再分割"), tr("復元"),          tr("ReName"),
                              tr("振分け"), tr("設定"),   tr("バージョン情報")};
  for (size_t i = 0; i < tabs_.size(); ++i) {
    ui_->PageControl1->addTab(tabs_[i], i < std::size(captions) ? captions[i] : QString());
  }
  CreateComponents();
  connect(ui_->Button11, &QPushButton::clicked, this, &TRazuvir::Button11Click);
  // Every field keeps what the user typed; Return presses the focused button.
  KeepTypedTextInAll(this);
  PressButtonsWithReturn(this);

  FormCreate();

  // The first tab is active at start; its show handler runs before the event loop.
  ui_->PageControl1->setCurrentIndex(0);
  PageControl1Change(0);
  connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TRazuvir::PageControl1Change);
}

TRazuvir::~TRazuvir() = default;

void TRazuvir::CreateComponents() {
  progress_box_ = new TProgressBoxR(this, this);
  progress_box_->setObjectName(QStringLiteral("ProgressBoxR1"));
  progress_box_->CancelBtnVisible = true;
  folder_chooser_ = new TSHBrowseForFolderEx(&dialogs_, this);
  folder_chooser_->setObjectName(QStringLiteral("SHBrowseForFolderEx1"));
  folder_chooser_->SelectFolder = TSelectFolder::sfManual;
  for (size_t i = 0; i < drop_targets_.size(); ++i) {
    drop_targets_[i] = new TDropDst(&dialogs_, this);
    drop_targets_[i]->setObjectName(QStringLiteral("DropDst%1").arg(i + 1));
    const int number = static_cast<int>(i) + 1;
    drop_targets_[i]->OnFileDrop = [this, number](TDropDst*, const QStringList& files, int, int) {
      DropDstFileDrop(number, files);
    };
  }
  DropDst(1).SetAcceptDrop(false);
  // DropDst4 starts on the distribution folder field once that tab's form has it.
  if (auto* edit12 = findChild<QWidget*>(QStringLiteral("Edit12"))) DropDst(4).SetControl(edit12);
}

QTabWidget* TRazuvir::PageControl1() const {
  return ui_->PageControl1;
}

void TRazuvir::FormCreate() {
  // The StartFolder was chosen before the tabs were made (they read it); here it and its
  // camouflage folder are created when missing, without reporting a failure.
  PrepareStartFolder(start_);
  // What does not come from the settings files is set whether or not they load.
  RunHandler([this] {
    for (TTabPage* tab : tabs_) tab->FormSetup();
  });
  const bool loaded = RunHandler([this] { LoadSettings(); });
  if (!loaded) return;  // the rest of the creation steps are skipped; the window opens anyway
  for (TTabPage* tab : tabs_) tab->FormCreate();
}

void TRazuvir::SetStatusPanel(int panel, const QString& text) {
  if (panel == 0 || panel == 1) status_panels_->SetText(panel, text);
  if (panel == 2) ui_->StatusPanel2->setText(text);
}

QString TRazuvir::StatusPanelText(int panel) const {
  if (panel == 0 || panel == 1) return status_panels_->Text(panel);
  return panel == 2 ? ui_->StatusPanel2->text() : QString();
}

void TRazuvir::ShowSourceFileSize(const std::string& path) {
  const int64_t size = path.empty() ? -1 : FileSizeOrMinusOne(path);
  const std::string shown = size < 0 ? "???" : GroupDigits(size);
  SetStatusPanel(0, ToQ("SourceFileSize : " + shown + " Bytes"));
}

void TRazuvir::ShowRestoreFileSize(int64_t size) {
  const std::string shown = size == 0 ? "???" : GroupDigits(size);
  SetStatusPanel(0, ToQ("RestoreFileSize : " + shown + " Bytes"));
}

void TRazuvir::ShowTargetDriveFree(const std::string& target_text) {
  ShowTargetFolderFree(target_text);
}

void TRazuvir::ShowTargetFolderFree(const std::string& target_text) {
  // The volume is measured through the found folder itself; the current folder stays, so that a
  // relative path typed later still means what it meant.
  const std::string folder = LongestExistingFolder(target_text);
  if (folder.empty()) {
    SetStatusPanel(1, QStringLiteral("TargetDriveFree : ??? Bytes"));
    return;
  }
  SetStatusPanel(1, ToQ("TargetDriveFree : " + GroupDigits(FreeSpace(folder)) + " Bytes"));
}

void TRazuvir::PrepareOpenDialog(const std::string& path, const std::string& filter) {
  open_dialog_.InitialDir = OpenDialogFolder(path);
  open_dialog_.Filter = filter;
}

std::optional<std::string> TRazuvir::ExecuteOpenDialog() {
  return dialogs_.OpenFile({open_dialog_.InitialDir, open_dialog_.Filter, open_dialog_.FileName});
}

std::optional<std::string> TRazuvir::ExecuteSaveDialog() {
  return dialogs_.SaveFile({save_dialog_.InitialDir, save_dialog_.Filter, save_dialog_.FileName});
}

TDropDst& TRazuvir::DropDst(int number) {
  return *drop_targets_.at(static_cast<size_t>(number - 1));
}

Settings TRazuvir::CollectSettings() const {
  Settings settings = settings_;
  for (const TTabPage* tab : tabs_) tab->CollectSettings(settings);
  return settings;
}

void TRazuvir::ApplySettings(const Settings& settings) {
  settings_ = settings;
  for (TTabPage* tab : tabs_) tab->ApplySettings(settings);
}

void TRazuvir::LoadSettings() {
  const Settings shown = CollectSettings();
  Settings settings = shown;
  try {
    vornadel::LoadSettings(start_.folder, settings);
  } catch (...) {
    // A load that stopped before "Path.ini" left the histories on screen as they were (read by
    // an earlier load, or not at all); one that stopped inside it left them partly read.
    if (!SameHistories(settings, shown)) path_ini_read_ = false;
    ApplySettings(settings);  // what was read before the error stays
    throw;
  }
  path_ini_read_ = true;
  ApplySettings(settings);
}

void TRazuvir::SaveSettings() {
  vornadel::SaveSettings(start_.folder, CollectSettings());
}

void TRazuvir::WritePathSettings() {
  const std::vector<std::string> dropped = SavePathSettings(start_.folder, CollectSettings());
  if (dropped.empty()) return;
  // The rest of the histories is in the file; say once which entries it could not hold.
  DialogMessageSink messages(dialogs_);
  ShowError(messages, PathSettingsDroppedText(dropped));
}

bool TRazuvir::RunHandler(const std::function<void()>& body) {
  return RunReported(dialogs_, body);
}

void TRazuvir::BeginOperation() {
  // The control the user was in gets the keyboard back when the operation ends: while the page
  // of tabs is disabled, and after a message box closed over it, the focus moved elsewhere.
  if (operations_++ == 0) {
    focus_before_operation_ = QApplication::focusWidget();
    operation_timer_.start();
    operation_announced_ = false;
  }
  ui_->PageControl1->setEnabled(false);
}

void TRazuvir::SetDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier) {
  notifier_ = std::move(notifier);
}

void TRazuvir::AnnounceRun(const std::string& text) {
  if (operations_ == 0 || operation_announced_ || !operation_timer_.isValid() ||
      operation_timer_.elapsed() < notify_after_.count()) {
    return;
  }
  // The user is looking at the program: the box or the end shows by itself.
  if (QApplication::activeWindow() != nullptr) return;
  if (!notifier_) notifier_ = std::make_unique<DesktopNotifier>();
  const QString tab = ui_->PageControl1->tabText(ui_->PageControl1->currentIndex());
  // As a message box shows it: control characters visible, an overlong text cut.
  const QString body = ToQ(
      VisibleText(ShortenedText(text, kMaxMessageBytes), ControlStyle::kPicturesKeepingLineBreaks));
  operation_announced_ = notifier_->Notify(tr("Vornadel: %1").arg(tab), body);
}

void TRazuvir::EndOperation() {
  if (operations_ == 1) AnnounceRun(FromQ(tr("作業が終わりました")));
  if (--operations_ > 0) return;
  ui_->PageControl1->setEnabled(true);
  if (focus_before_operation_ && focus_before_operation_->window() == this &&
      focus_before_operation_->isEnabled() && focus_before_operation_->isVisible()) {
    focus_before_operation_->setFocus(Qt::OtherFocusReason);
  }
  focus_before_operation_ = nullptr;
  if (close_pending_) {
    // The window was asked to close while the operation ran; close once the handler is done.
    close_pending_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TRazuvir::Button11Click() {
  close();
}

void TRazuvir::DropDstFileDrop(int drop_target, const QStringList& files) {
  // The working tabs come first in the page, in the order of their tab numbers.
  const int tag = DropDst(drop_target).Tag;
  if (tag >= kSplitTab && tag <= kDistributeTab) {
    tabs_[static_cast<size_t>(tag)]->FileDrop(drop_target, files);
  }
}

void TRazuvir::PageControl1Change(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  RunHandler([&] { tabs_[static_cast<size_t>(index)]->TabShow(); });
}

void TRazuvir::OpenStartFile(const std::string& path) {
  RunHandler([&] {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string full = error ? path : absolute.string();
    DialogMessageSink messages(dialogs_);
    int tab = kSplitTab;
    switch (ClassifyOpenedFile(full)) {
      case OpenedFileKind::kMissing:
        ShowError(messages, std::string(Translate(kOpenedFileMissingText)) + "\n" + full);
        return;
      case OpenedFileKind::kFolder:
        ShowError(messages, std::string(Translate(kOpenedFileIsFolderText)) + "\n" + full);
        return;
      case OpenedFileKind::kPiece:
        tab = kRestoreTab;
        break;
      case OpenedFileKind::kDivideLog:
        tab = kReSplitTab;
        break;
      case OpenedFileKind::kOther:
        tab = kSplitTab;
        break;
    }
    // Showing the tab (its show handler runs on the change) moves drop target 1 onto its file
    // field; the file then arrives there exactly as a drop does.
    ui_->PageControl1->setCurrentIndex(tab);
    DropDstFileDrop(1, QStringList{ToQ(full)});
  });
}

void TRazuvir::FormCloseQuery() {
  // When "Path.ini" was not read (a load stopped before or inside it), the histories on screen
  // are not the ones in the file; writing them would wipe the user's folder histories and last
  // sizes. A reload that stopped at an earlier file leaves the histories read before in place.
  if (path_ini_read_ || !FileExists(start_.folder + kPathSettingsFile)) {
    RunHandler([this] { WritePathSettings(); });
  }
  // The Split tab's recovery choice goes into "Vornadel.ini" by the same rule: a load that
  // stopped may have left the remembered choice unread.
  if (path_ini_read_ || !FileExists(start_.folder + kMainSettingsFile)) {
    RunHandler([this] { SaveRecoverySetting(start_.folder, CollectSettings()); });
  }
}

void TRazuvir::closeEvent(QCloseEvent* event) {
  if (OperationRunning()) {
    // Closing while an operation runs cancels it; the window closes when it has stopped.
    close_pending_ = true;
    progress_box_->Cancel();
    event->ignore();
    return;
  }
  FormCloseQuery();
  event->accept();
}

}  // namespace vornadel
