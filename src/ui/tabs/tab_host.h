// TTabHost: what a tab may use of the window that holds it. The main window TRazuvir implements
// it and creates the tabs; a tab knows this interface, its own form and the core, never the main
// window or another tab.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "components/drop_dst.h"
#include "components/folder_chooser.h"
#include "components/progress_box.h"
#include "dialogs/user_dialogs.h"
#include "settings/settings.h"

namespace vornadel {

// Tab numbers of the working tabs, which are the first pages in this order; a drop target's Tag
// names the tab that placed it.
enum TabNumber {
  kSplitTab = 0,
  kReSplitTab = 1,
  kRestoreTab = 2,
  kReNameTab = 3,
  kDistributeTab = 4
};

// The state of OpenDialog1 or SaveDialog1.
struct TFileDialog {
  std::string InitialDir;
  std::string Filter;
  std::string FileName;
};

class TTabHost {
 public:
  virtual ~TTabHost() = default;

  // --- Status bar: panels 0 and 1 are set by the tabs; panel 2 is never written. ---
  virtual void SetStatusPanel(int panel, const QString& text) = 0;
  // "SourceFileSize : 1,234 Bytes" or "SourceFileSize : ??? Bytes" into panel 0.
  virtual void ShowSourceFileSize(const std::string& path) = 0;
  // "RestoreFileSize : 1,234 Bytes", or the "???" form for 0, into panel 0.
  virtual void ShowRestoreFileSize(int64_t size) = 0;
  // Panel 1 when a tab is shown: the free space of the volume holding the longest existing
  // leading folder of an absolute target text; "???" for an empty or relative text.
  virtual void ShowTargetDriveFree(const std::string& target_text) = 0;
  // Panel 1 after a target folder field was edited or browsed (the same rule). Neither call
  // changes the process's current folder.
  virtual void ShowTargetFolderFree(const std::string& target_text) = 0;

  // --- Handlers ---
  // Runs a handler body; what it throws goes to the general error report. False when it threw.
  virtual bool RunHandler(const std::function<void()>& body) = 0;

  // --- Start folder and settings ---
  // The folder of the settings files and "camouflage", with a trailing separator.
  virtual const std::string& StartFolder() const = 0;
  // The settings as the controls of every tab show them now.
  virtual Settings CollectSettings() const = 0;
  // Reads the five settings files into the controls; throws what the core throws, after putting
  // what was read so far into the controls.
  virtual void LoadSettings() = 0;
  // Rewrites "Vornadel.ini" from the controls.
  virtual void SaveSettings() = 0;
  // The options of the Settings tab that the working tabs read when they run.
  bool AnnounceEnd() const { return CollectSettings().announce_end; }    // CheckBox13
  bool MaskPassword() const { return CollectSettings().mask_password; }  // CheckBox8

  // --- Dialogs ---
  // The seam for message boxes, file dialogs, the folder chooser and the two prompts.
  virtual UserDialogs& Dialogs() = 0;
  // The shared file dialogs. PrepareOpenDialog sets OpenDialog1's initial folder to the folder
  // part of path and its filter; the Execute calls show the dialog with its state and return
  // the chosen full path, or nullopt on cancel.
  virtual TFileDialog& OpenDialog1() = 0;
  virtual TFileDialog& SaveDialog1() = 0;
  virtual void PrepareOpenDialog(const std::string& path, const std::string& filter) = 0;
  virtual std::optional<std::string> ExecuteOpenDialog() = 0;
  virtual std::optional<std::string> ExecuteSaveDialog() = 0;
  // The folder chooser SHBrowseForFolderEx1, and the browse convention of a folder field on it:
  // the chosen folder with a trailing separator, nullopt on cancel (the field keeps its text).
  virtual TSHBrowseForFolderEx& SHBrowseForFolderEx1() = 0;
  std::optional<std::string> BrowseFolder(const std::string& text) {
    return vornadel::BrowseFolder(SHBrowseForFolderEx1(), text);
  }

  // --- Components ---
  // ProgressBoxR1, the progress sink of the engines a tab runs.
  virtual TProgressBoxR& ProgressBoxR1() = 0;
  // DropDst1 to DropDst4 (number 1 to 4); a working tab moves them onto its fields when shown.
  virtual TDropDst& DropDst(int number) = 0;

 private:
  friend class OperationGuard;
  // The page of tabs is disabled from the first Begin to the matching last End.
  virtual void BeginOperation() = 0;
  virtual void EndOperation() = 0;
};

// Disables the page of tabs for an operation and enables it again on every way out.
class OperationGuard {
 public:
  explicit OperationGuard(TTabHost& host) : host_(host) { host_.BeginOperation(); }
  ~OperationGuard() { host_.EndOperation(); }
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;

 private:
  TTabHost& host_;
};

}  // namespace vornadel
