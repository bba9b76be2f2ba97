// TRazuvir, the main window: the page of seven tabs, the status bar with its three panels, the
// Exit button, the StartFolder, the settings, the shared file dialogs and the components (the
// progress box, the four drop targets and the folder chooser). It creates the tabs and is their
// host (tabs/tab_host.h).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/user_dialogs.h"
#include "dialogs/watched_dialogs.h"
#include "settings/settings.h"
#include "settings/start_folder.h"
#include "tabs/tab_host.h"

class QTabWidget;

namespace Ui {
class MainWindow;
}

namespace vornadel {

class DesktopNotifier;
class StatusPanels;
class TTabPage;

// The pages of PageControl1 for a host, left to right: the working tabs in the order of their
// tab numbers, then the Settings and About tabs.
using TabPages = std::vector<TTabPage*>;
using TabPageMaker = std::function<TabPages(TTabHost& host)>;
// The program's seven tabs.
TabPages MakeTabPages(TTabHost& host);

class TRazuvir : public QWidget, public TTabHost {
  Q_OBJECT

 public:
  // Runs the window creation (the StartFolder by its rule from the current folder, see
  // settings/start_folder.h, with its camouflage folder; the tabs' FormSetup, LoadSettings, the
  // tabs' FormCreate) and the show handler of the first tab. dialogs must outlive the window.
  explicit TRazuvir(UserDialogs& dialogs, QWidget* parent = nullptr);
  // The same with the pages that make_pages returns (seven, as MakeTabPages gives them).
  TRazuvir(UserDialogs& dialogs, const TabPageMaker& make_pages, QWidget* parent = nullptr);
  // The same with a StartFolder chosen by the caller.
  TRazuvir(UserDialogs& dialogs, StartFolderChoice start, const TabPageMaker& make_pages,
           QWidget* parent = nullptr);
  ~TRazuvir() override;

  QTabWidget* PageControl1() const;
  TTabPage* Tab(int index) const { return tabs_.at(static_cast<size_t>(index)); }

  // TTabHost: status bar.
  void SetStatusPanel(int panel, const QString& text) override;
  QString StatusPanelText(int panel) const;
  void ShowSourceFileSize(const std::string& path) override;
  void ShowRestoreFileSize(int64_t size) override;
  void ShowTargetDriveFree(const std::string& target_text) override;
  void ShowTargetFolderFree(const std::string& target_text) override;

  // TTabHost: handlers, start folder and settings. The settings record holds what the tabs'
  // controls show; the tabs bind their own fields.
  bool RunHandler(const std::function<void()>& body) override;
  const std::string& StartFolder() const override { return start_.folder; }
  Settings CollectSettings() const override;
  void ApplySettings(const Settings& settings);
  void LoadSettings() override;
  void SaveSettings() override;
  // Rewrites "Path.ini" from the controls (the close request handler).
  void WritePathSettings();

  // TTabHost: dialogs and components.
  UserDialogs& Dialogs() override { return dialogs_; }
  TFileDialog& OpenDialog1() override { return open_dialog_; }
  TFileDialog& SaveDialog1() override { return save_dialog_; }
  void PrepareOpenDialog(const std::string& path, const std::string& filter) override;
  std::optional<std::string> ExecuteOpenDialog() override;
  std::optional<std::string> ExecuteSaveDialog() override;
  TSHBrowseForFolderEx& SHBrowseForFolderEx1() override { return *folder_chooser_; }
  TProgressBoxR& ProgressBoxR1() override { return *progress_box_; }
  TDropDst& DropDst(int number) override;  // 1 to 4

  // True while an OperationGuard is alive.
  bool OperationRunning() const { return operations_ > 0; }

  // A run that has taken longer than this and stops at a message box, or ends, while no window
  // of the program is active is announced by a desktop notification (besides the end-of-work
  // notice of the settings): the box's text, or that the run has ended.
  static constexpr std::chrono::milliseconds kNotifyAfter{5000};
  // Test seams: the notifier (the session bus's otherwise) and the time after which a run is
  // announced.
  void SetDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
  void SetNotifyAfter(std::chrono::milliseconds after) { notify_after_ = after; }

  // Handlers.
  void Button11Click();
  // DropDst1FileDrop ... DropDst4FileDrop: hands the drop to the working tab named by the drop
  // target's tag.
  void DropDstFileDrop(int drop_target, const QStringList& files);
  void PageControl1Change(int index);
  // A file handed to the program at start: shows the tab it belongs on and puts it into that
  // tab's file field as a drop there would (a piece on the Restore tab, which inspects it; a
  // divide log on the Re-split tab; any other file as the Split tab's source). A path that
  // names no file is refused with a message and changes nothing.
  void OpenStartFile(const std::string& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BeginOperation() override;
  void EndOperation() override;
  void CreateComponents();
  void FormCreate();
  // Sends the desktop notification of the running operation with text, once, when it has run
  // long enough and no window of the program is active.
  void AnnounceRun(const std::string& text);
  // Writes "Path.ini" unless it exists and the histories on screen are not the ones read from
  // it; the close is never vetoed.
  void FormCloseQuery();

  // The dialogs given, watched for the boxes of a long run.
  WatchedDialogs dialogs_;
  std::unique_ptr<Ui::MainWindow> ui_;
  StartFolderChoice start_;
  Settings settings_;
  TabPages tabs_;
  TFileDialog open_dialog_;
  TFileDialog save_dialog_;
  TProgressBoxR* progress_box_ = nullptr;
  TSHBrowseForFolderEx* folder_chooser_ = nullptr;
  std::array<TDropDst*, 4> drop_targets_{};
  std::unique_ptr<StatusPanels> status_panels_;
  int operations_ = 0;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::chrono::milliseconds notify_after_ = kNotifyAfter;
  QElapsedTimer operation_timer_;
  bool operation_announced_ = false;
  // The widget that had the keyboard focus when the running operation began.
  QPointer<QWidget> focus_before_operation_;
  // The histories on screen are those of "Path.ini": a load got through it and no later load
  // stopped inside it.
  bool path_ini_read_ = false;
  bool close_pending_ = false;
};

}  // namespace vornadel
