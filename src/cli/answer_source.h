// Where the password answer comes from: never the command line (it would show in the process
// list), but the first line of a file named by --answer-file, or the terminal without echo.
#pragma once

#include <optional>
#include <string>

#include "common/sinks.h"

namespace vornadel::cli {

class TerminalProgress;

// The first line of the file at path, its CR and LF stripped, converted from UTF-8 to code page
// 932. Throws FsError when the file cannot be read, EncodingError when the line cannot be held
// in code page 932.
std::string ReadAnswerFile(const std::string& path);

// Asks for the answer on the terminal without echo (code page 932), after showing the question
// (code page 932). nullopt when standard input is not a terminal, at its end or after Ctrl-C.
std::optional<std::string> AskAnswerOnTerminal(const std::string& question_cp932,
                                               const std::string& prompt);

// The answer prompt of a restore.
class CliAnswerPrompt : public AnswerPrompt {
 public:
  // answer: the answer read from --answer-file beforehand (code page 932), or nullopt to ask
  // on the terminal.
  CliAnswerPrompt(std::optional<std::string> answer, TerminalProgress* progress)
      : answer_(std::move(answer)), progress_(progress) {}
  std::optional<std::string> AskAnswer(const std::string& question) override;

 private:
  std::optional<std::string> answer_;
  TerminalProgress* progress_;
};

}  // namespace vornadel::cli
