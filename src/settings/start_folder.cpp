/*
 * Decides where the settings files live and makes sure that folder exists. ChooseStartFolder takes
 * the current folder when it already holds the main settings file. Otherwise it takes the user
 * configuration folder that UserConfigFolder finds, trying XDG_CONFIG_HOME, then HOME, then the
 * password database, and adds the program's folder name. PrepareStartFolder then creates that
 * folder and the camouflage folder inside it.
 */
#include "settings/start_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file.h"
#include "common/path_text.h"
#include "settings/settings.h"

namespace vornadel {

namespace {

// The home folder of the account the program runs as, from the password database.
std::string AccountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, and a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // A failed lookup, no entry for the uid or no home field gives "", which UserConfigFolder treats
  // as no known home.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return std::string();
  }
  return found->pw_dir;
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path.front() == kSeparator;
}

}  // namespace

std::string UserConfigFolder(const EnvironmentLookup& environment) {
  const std::string config_home = EnvironmentText(environment, "XDG_CONFIG_HOME");
  if (IsAbsolute(config_home)) return WithTrailingSeparator(config_home);
  std::string home = EnvironmentText(environment, "HOME");
  if (home.empty()) home = AccountHome();
  // A relative home such as "data" counts as unknown, so the caller falls back to the current
  // folder.
  if (!IsAbsolute(home)) return std::string();
  return WithTrailingSeparator(home) + ".config/";
}

StartFolderChoice ChooseStartFolder(const std::string& current_folder,
                                    const EnvironmentLookup& environment) {
  const std::string current = WithTrailingSeparator(current_folder);
  if (!current.empty() && FileExists(current + kMainSettingsFile)) return {current, true, ""};
  const std::string config = UserConfigFolder(environment);
  // With no configuration folder, config_folder stays empty, so PrepareStartFolder creates no
  // configuration folder.
  if (config.empty()) return {current, true, ""};
  // Example: config "/home/u/.config/" gives folder "/home/u/.config/vornadel/" and config_folder
  // "/home/u/.config/".
  return {config + kConfigFolderName + std::string(1, kSeparator), false, config};
}

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

std::string CamouflageFolder(const std::string& start_folder) {
  return WithTrailingSeparator(start_folder) + kCamouflageFolderName + std::string(1, kSeparator);
}

void PrepareStartFolder(const StartFolderChoice& choice) {
  if (choice.folder.empty()) return;
  try {
    // The mode is set only on a folder this call created, so an existing configuration folder
    // keeps its permissions.
    if (!choice.config_folder.empty() && !FolderExists(choice.config_folder)) {
      CreateFolders(choice.config_folder);
      ::chmod(choice.config_folder.c_str(), 0700);
    }
    // The StartFolder is created here as the parent of the camouflage folder.
    CreateFolders(CamouflageFolder(choice.folder));
  } catch (const std::exception&) {
  }
}

}  // namespace vornadel
