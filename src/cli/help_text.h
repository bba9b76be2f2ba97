// The --help texts of the program and of each command.
#pragma once

#include <optional>
#include <string>

namespace vornadel::cli {

std::string ProgramHelp();
// nullopt for a name that is not a command.
std::optional<std::string> CommandHelp(const std::string& command);

}  // namespace vornadel::cli
