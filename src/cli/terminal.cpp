/*
 * Terminal input and output for the command line: reports and prompts go to standard error,
 * results to standard output. A line is read one byte at a time from standard input, so Ctrl-C can
 * end the wait. ReadTerminalLine pairs WritePrompt with an EchoOff guard, which hides typing when
 * asked and restores the saved settings however the read returns.
 */
#include "cli/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/interrupt.h"
#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel::cli {

bool StdinIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}
bool StderrIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void ReportLine(const std::string& text) {
  // A text of the core's catalog as a whole is shown in the user's language.
  const std::string line =
      std::string(kProgramName) + ": " +
      VisibleText(ShortenedText(Translate(text), kMaxMessageBytes), ControlStyle::kEscapes) + "\n";
  // Standard output is flushed first, so buffered result lines appear before the report when both
  // streams reach one terminal.
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void PrintLine(const std::string& text) {
  const std::string line = VisibleText(text, ControlStyle::kEscapes) + "\n";
  std::fputs(line.c_str(), stdout);
}

void WritePrompt(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

namespace {

// Restores the terminal settings on every way out.
class EchoOff {
 public:
  explicit EchoOff(bool active) {
    // When tcgetattr fails, as when standard input is not a terminal, active_ stays false and the
    // destructor restores nothing.
    if (!active || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still echoes the line end, so output after a hidden answer starts on a new line.
    quiet.c_lflag |= ECHONL;
    // TCSAFLUSH drops input typed before the prompt.
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::optional<std::string> ReadTerminalLine(const std::string& prompt, bool echo_off) {
  EchoOff echo(echo_off);
  WritePrompt(prompt);
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    // A read broken by a signal other than Ctrl-C is retried.
    if (n < 0 && errno == EINTR && !Interrupted()) continue;
    // End of input, a read error or Ctrl-C gives nullopt. The line end written first ends the
    // prompt's line.
    if (n <= 0 || Interrupted()) {
      WritePrompt("\n");
      return std::nullopt;
    }
    if (c == '\n') break;
    line += c;
  }
  // The carriage return of a CRLF line end is dropped.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace vornadel::cli
