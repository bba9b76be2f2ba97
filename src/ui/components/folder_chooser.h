// TSHBrowseForFolderEx: the folder chooser, a QFileDialog in folder mode reached through the
// seam, opened at a preset folder. Execute returns true with FolderPath set when a folder was
// chosen; cancelling returns false and leaves the results empty.
#pragma once

#include <QObject>
#include <optional>
#include <string>

namespace vornadel {

class UserDialogs;

enum class TSelectFolder {
  sfDesktop,
  sfManual,
  sfDrives,
  sfDesktopDir,
  sfFavorites,
  sfPrograms,
  sfRecent,
  sfSendTo,
  sfStartMenu,
  sfStartup,
  sfTemplates
};
enum class TRootFolder {
  rfDesktop,
  rfManual,
  rfDrives,
  rfDesktopDir,
  rfFavorites,
  rfPrograms,
  rfRecent,
  rfSendTo,
  rfStartMenu,
  rfStartup,
  rfTemplates
};
enum class TShowStyle { ssNone, ssCenterScreen, ssClient };

class TSHBrowseForFolderEx : public QObject {
  Q_OBJECT

 public:
  explicit TSHBrowseForFolderEx(UserDialogs* dialogs, QObject* parent = nullptr);

  // Published properties with their defaults (paths UTF-8).
  TSelectFolder SelectFolder = TSelectFolder::sfDrives;
  std::string SelectFolderName;
  std::string Caption;
  TRootFolder RootFolder = TRootFolder::rfDesktop;
  std::string RootFolderName;
  TShowStyle ShowStyle = TShowStyle::ssClient;

  // Results of the last Execute: the chosen folder without a trailing separator (except the
  // root "/"), and its display name.
  std::string FolderPath;
  std::string DisplayName;

  bool Execute();

  // The folder the dialog opens at for the current properties: SelectFolderName when
  // SelectFolder is sfManual and it names an existing folder, otherwise the special folder.
  std::string InitialFolder() const;

 private:
  UserDialogs* dialogs_;
};

// The browse convention for a folder field: the chooser preset to the field's text; the chosen
// folder with a trailing separator, or nullopt when the user cancelled (the field keeps its
// text). Errors are the caller's to report.
std::optional<std::string> BrowseFolder(TSHBrowseForFolderEx& chooser, const std::string& text);

}  // namespace vornadel
