// Where the program finds the files installed with it.
#pragma once

#include <string>

namespace vornadel {

// The folder of the running executable with a trailing separator ("/usr/bin/"); "" when the
// system does not tell.
std::string ProgramFolder();

// The folder of the data installed with the program ("/usr/bin/../share/"): the data folder of
// the installation as seen from its programs' folder. In a build tree the programs lie in
// build/src/<name>/, and the build writes their data into build/src/share/, the same way.
std::string ProgramDataFolder();

}  // namespace vornadel
