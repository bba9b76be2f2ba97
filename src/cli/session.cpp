#include <filesystem>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"

namespace vornadel::cli {

Session::Session(bool assume_yes, TerminalProgress::CountsBytes counts_bytes)
    : progress(StderrIsTerminal(), std::move(counts_bytes)),
      messages(assume_yes, StdinIsTerminal(), &progress) {}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::string text = absolute.string();
  // Keep a trailing separator the user typed (it marks a folder).
  if (path.back() == '/' && (text.empty() || text.back() != '/')) text += '/';
  return text;
}

int AfterRun(int status) {
  if (!Interrupted() && status != kExitInterrupted) return status;
  ReportLine("interrupted");
  return kExitInterrupted;
}

}  // namespace vornadel::cli
