// TRazuvir, the main window: the page of seven tabs, the status bar with its three panels, the
// Exit button, the StartFolder, the settings, the shared file dialogs and the components (the
// progress box, the four drop targets and the folder chooser).
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/user_dialogs.h"
#include "settings/settings.h"

class QTabWidget;

namespace Ui {
class MainWindow;
}

namespace vornadel {

class TDropDst;
class TProgressBoxR;
class TSHBrowseForFolderEx;
class TTabPage;

// The state of OpenDialog1 or SaveDialog1.
struct TFileDialog {
  std::string InitialDir;
  std::string Filter;
  std::string FileName;
};

// Tab numbers of the working tabs (the drop targets' tag).
enum TabNumber {
  kSplitTab = 0,
  kReSplitTab = 1,
  kRestoreTab = 2,
  kReNameTab = 3,
  kDistributeTab = 4
};

class TRazuvir : public QWidget {
  Q_OBJECT

 public:
  // Runs the window creation (StartFolder from the current folder, the camouflage folder,
  // LoadSettings) and the show handler of the first tab. dialogs must outlive the window.
  explicit TRazuvir(UserDialogs& dialogs, QWidget* parent = nullptr);
  ~TRazuvir() override;

  UserDialogs& Dialogs() { return dialogs_; }
  const std::string& StartFolder() const { return start_folder_; }
  QTabWidget* PageControl1() const;

  // Status bar: panels 0 and 1 are set by the tabs; panel 2 is never written.
  void SetStatusPanel(int panel, const QString& text);
  QString StatusPanelText(int panel) const;
  // "SourceFileSize : 1,234 Bytes" or "SourceFileSize : ??? Bytes" into panel 0.
  void ShowSourceFileSize(const std::string& path);
  // "RestoreFileSize : 1,234 Bytes", or the "???" form for 0, into panel 0.
  void ShowRestoreFileSize(int64_t size);
  // Panel 1 when a tab is shown: the free space of the volume holding the longest existing
  // leading folder of an absolute target text; "???" for an empty or relative text.
  void ShowTargetDriveFree(const std::string& target_text);
  // Panel 1 after a target folder field was edited or browsed: the same, and the found folder
  // becomes the process's current folder.
  void ShowTargetFolderFree(const std::string& target_text);

  // The shared file dialogs. PrepareOpenDialog sets OpenDialog1's initial folder to the folder
  // part of path and its filter.
  TFileDialog OpenDialog1;
  TFileDialog SaveDialog1;
  void PrepareOpenDialog(const std::string& path, const std::string& filter);
  std::optional<std::string> ExecuteOpenDialog();
  std::optional<std::string> ExecuteSaveDialog();

  // Components.
  TProgressBoxR& ProgressBoxR1() { return *progress_box_; }
  TSHBrowseForFolderEx& SHBrowseForFolderEx1() { return *folder_chooser_; }
  TDropDst& DropDst(int number);  // 1 to 4

  // Settings: the record holds what the tabs' controls show; the tabs bind their own fields.
  Settings CollectSettings() const;
  void ApplySettings(const Settings& settings);
  // Reads the five files into the controls; throws what the core throws, after putting what
  // was read so far into the controls.
  void LoadSettings();
  // Rewrites "Vornadel.ini" from the controls.
  void SaveSettings();
  // Rewrites "Path.ini" from the controls (the close request handler).
  void WritePathSettings();

  // Runs a handler body with the general error report for what it throws.
  bool RunHandler(const std::function<void()>& body);

  // Disables the page of tabs for an operation and enables it again on every way out.
  class OperationGuard {
   public:
    explicit OperationGuard(TRazuvir& window);
    ~OperationGuard();
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;

   private:
    TRazuvir& window_;
  };
  bool OperationRunning() const { return operations_ > 0; }

  TTabPage* Tab(int index) const { return tabs_.at(static_cast<size_t>(index)); }

  // Handlers.
  void Button11Click();
  // DropDst1FileDrop ... DropDst4FileDrop: hands the drop to the working tab named by the drop
  // target's tag.
  void DropDstFileDrop(int drop_target, const QStringList& files);
  void PageControl1Change(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  // Writes "Path.ini" (unless the last load stopped before reading an existing one); the close
  // is never vetoed.
  void FormCloseQuery();

  UserDialogs& dialogs_;
  std::unique_ptr<Ui::MainWindow> ui_;
  std::string start_folder_;
  Settings settings_;
  std::vector<TTabPage*> tabs_;
  TProgressBoxR* progress_box_ = nullptr;
  TSHBrowseForFolderEx* folder_chooser_ = nullptr;
  std::array<TDropDst*, 4> drop_targets_{};
  int operations_ = 0;
  bool histories_loaded_ = false;  // the last LoadSettings got through "Path.ini"
  bool close_pending_ = false;
};

}  // namespace vornadel
