// vornadel-cli: the command-line front end over the engines of the window program.
#include <clocale>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/fs_error.h"
#include "common/translate.h"

#ifndef VORNADEL_VERSION
// Used when the build does not define the version; --version then prints this text.
#define VORNADEL_VERSION "0.0.0"
#endif

namespace {

using vornadel::cli::Args;

// Scans every argument, so "split a.tar -h" shows the help even when other options are wrong;
// after "--" a "-h" is a positional, but an option value of "-h" still asks for help.
bool AsksForHelp(const Args& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int Run(const std::string& command, const Args& args) {
  using namespace vornadel::cli;
  static const std::map<std::string, int (*)(const Args&)> commands = {
      {"split", RunSplit},     {"restore", RunRestore}, {"check", RunCheck},
      {"resplit", RunResplit}, {"rename", RunRename},   {"distribute", RunDistribute},
      {"mount", RunMount}};
  const auto it = commands.find(command);
  if (it == commands.end()) {
    ReportLine("unknown command '" + command + "'; see 'vornadel-cli --help'");
    // A name not in the table is reported before any help check, so "frob --help" gives status 2.
    return kExitUsage;
  }
  if (AsksForHelp(args)) {
    std::fputs(CommandHelp(command)->c_str(), stdout);
    return kExitOk;
  }
  try {
    // Dispatches only after the name and the help request are settled.
    return it->second(args);
  } catch (const UsageError& error) {
    ReportLine(command + ": " + error.what() + "; see 'vornadel-cli " + command + " --help'");
    return kExitUsage;
  } catch (const std::exception& error) {
    // File-system errors and refusals of texts: the general error report, on one line.
    ReportLine(vornadel::ErrorReportText(vornadel::Translate(error.what())));
    // An exception that follows Ctrl-C is still reported, but the status is 130 instead of 1.
    return Interrupted() ? kExitInterrupted : kExitFailed;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Takes the locale from the environment before any engine message is made.
  std::setlocale(LC_ALL, "");
  // The engines' messages in the user's language (common/user_language.h); the command's own
  // lines and its help are English.
  vornadel::UseLanguage(vornadel::ChooseUiLanguage());
  vornadel::cli::InstallInterruptHandler();
  // Drops argv[0], the program's own name.
  const Args all(argv + 1, argv + argc);
  if (all.empty()) {
    // With no command at all the program help goes to standard error with status 2, since this is
    // bad usage.
    std::fputs(vornadel::cli::ProgramHelp().c_str(), stderr);
    return vornadel::cli::kExitUsage;
  }
  const std::string& first = all.front();
  if (first == "--help" || first == "-h" || first == "help") {
    // "help split" prints that command's help; "help" alone or "help frob" falls through to the
    // program help, still with status 0.
    if (all.size() > 1 && first == "help") {
      if (const auto help = vornadel::cli::CommandHelp(all[1])) {
        std::fputs(help->c_str(), stdout);
        return vornadel::cli::kExitOk;
      }
    }
    std::fputs(vornadel::cli::ProgramHelp().c_str(), stdout);
    return vornadel::cli::kExitOk;
  }
  if (first == "--version") {
    std::printf("vornadel-cli %s\n", VORNADEL_VERSION);
    return vornadel::cli::kExitOk;
  }
  // Any other leading dash argument is an unknown option; a lone "-" is passed on and reported as
  // an unknown command.
  if (first.size() > 1 && first[0] == '-') {
    vornadel::cli::ReportLine("unknown option " + first + "; see 'vornadel-cli --help'");
    return vornadel::cli::kExitUsage;
  }
  return Run(first, Args(all.begin() + 1, all.end()));
}
