#include "components/folder_chooser.h"

#include <QDir>
#include <QStandardPaths>

#include "common/file.h"
#include "common/path_text.h"
#include "dialogs/user_dialogs.h"
#include "shared/text_edges.h"

namespace vornadel {

namespace {

std::string FirstExisting(QStandardPaths::StandardLocation location) {
  for (const QString& path : QStandardPaths::standardLocations(location)) {
    if (QDir(path).exists()) return FromQ(path);
  }
  return FromQ(QDir::homePath());
}

// The special folders behind the enumerations on this platform (the same list for the initial
// selection and for the root). Those without a counterpart open at the home folder.
std::string SpecialFolder(int index) {
  switch (index) {
    case 2:  // the computer's drives
      return "/";
    case 5:  // programs
      return FirstExisting(QStandardPaths::ApplicationsLocation);
    case 0:  // desktop
    case 1:  // desktop (the fallback of the manual value)
    case 3:  // desktop directory
      return FirstExisting(QStandardPaths::DesktopLocation);
    default:
      return FromQ(QDir::homePath());
  }
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == kSeparator) path.pop_back();
  return path;
}

}  // namespace

TSHBrowseForFolderEx::TSHBrowseForFolderEx(UserDialogs* dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {}

std::string TSHBrowseForFolderEx::InitialFolder() const {
  if (SelectFolder == TSelectFolder::sfManual && !SelectFolderName.empty() &&
      FolderExists(SelectFolderName)) {
    return SelectFolderName;
  }
  return SpecialFolder(static_cast<int>(SelectFolder));
}

bool TSHBrowseForFolderEx::Execute() {
  FolderPath.clear();
  DisplayName.clear();
  if (!dialogs_) return false;
  std::optional<std::string> chosen = dialogs_->ChooseFolder(InitialFolder(), Caption);
  if (!chosen) return false;
  FolderPath = WithoutTrailingSeparator(*chosen);
  DisplayName = FolderPath == "/" ? FolderPath : NameOf(FolderPath);
  return true;
}

std::optional<std::string> BrowseFolder(TSHBrowseForFolderEx& chooser, const std::string& text) {
  chooser.SelectFolder = TSelectFolder::sfManual;
  chooser.SelectFolderName = text;
  if (!chooser.Execute()) return std::nullopt;
  return WithTrailingSeparator(chooser.FolderPath);
}

}  // namespace vornadel
