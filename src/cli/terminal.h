// The terminal as the command line uses it: whether standard input and standard error are
// terminals, one-line reports on standard error, and reading a line from standard input.
#pragma once

#include <optional>
#include <string>

namespace vornadel::cli {

inline constexpr const char* kProgramName = "vornadel-cli";

bool StdinIsTerminal();
bool StderrIsTerminal();

// Writes "vornadel-cli: " + text as one line on standard error, its control characters escaped
// ("\n", "\x1b": see VisibleText) and cut at kMaxMessageBytes.
void ReportLine(const std::string& text);

// Writes text and a line end on standard output, its control characters escaped: for names and
// lines that come from files.
void PrintLine(const std::string& text);

// Shows prompt on standard error and reads one line from standard input (without its line
// end). With echo_off the terminal does not show what is typed (termios); echo goes off before
// the prompt is shown, so nothing typed after the prompt is lost. nullopt at the end of input
// or after Ctrl-C.
std::optional<std::string> ReadTerminalLine(const std::string& prompt, bool echo_off);

// Writes text to standard error without a line end (a prompt). Texts from files in it are
// escaped by the caller (VisibleText), since a prompt may end in a line break of its own.
void WritePrompt(const std::string& text);

}  // namespace vornadel::cli
