// The StartFolder: where the five settings files and the folder "camouflage" live. One rule for
// the window and for vornadel-cli.
//
//   * A portable folder: when the folder the program is started in holds "Vornadel.ini", that
//     folder is used, as it always was.
//   * Otherwise the program's folder in the user's configuration folder:
//     $XDG_CONFIG_HOME/vornadel/, or ~/.config/vornadel/ when XDG_CONFIG_HOME is not set (or
//     not an absolute path, which the XDG rules say to ignore).
#pragma once

#include <string>

#include "common/environment.h"

namespace vornadel {

// The program's folder name in the user's configuration folder, and the camouflage folder's
// name in the StartFolder.
inline constexpr const char* kConfigFolderName = "vornadel";
inline constexpr const char* kCamouflageFolderName = "camouflage";

// The user's configuration folder with a trailing separator: $XDG_CONFIG_HOME when it is an
// absolute path, otherwise the home folder ($HOME, or the account's home when HOME is empty)
// + ".config/". "" when no home folder is known.
std::string UserConfigFolder(const EnvironmentLookup& environment = ProcessEnvironment);

struct StartFolderChoice {
  std::string folder;     // with a trailing separator
  bool portable = false;  // the start folder itself, which holds "Vornadel.ini"
  // The user's configuration folder that holds folder ("" for a portable folder).
  std::string config_folder;
};

// The StartFolder for a program started in current_folder. Without a known configuration
// folder it is current_folder, as for a portable folder.
StartFolderChoice ChooseStartFolder(const std::string& current_folder,
                                    const EnvironmentLookup& environment = ProcessEnvironment);

// The process's current folder ("" when it cannot be read).
std::string CurrentFolder();

// The camouflage folder of a StartFolder, with a trailing separator.
std::string CamouflageFolder(const std::string& start_folder);

// Creates the StartFolder with its missing parents and the camouflage folder inside it, as the
// window does at start. A configuration folder that did not exist is created readable by the
// user alone, as the XDG rules ask. Failures are not reported: the load of the settings then
// finds no files, and the camouflage lists stay empty.
void PrepareStartFolder(const StartFolderChoice& choice);

}  // namespace vornadel
