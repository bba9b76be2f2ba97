// Where the password answer comes from: never the command line (it would show in the process
// list), but the first line of a file named by --answer-file, or the terminal without echo.
#pragma once

#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/sinks.h"
#include "common/translate.h"

namespace vornadel::cli {

class TerminalProgress;

// The prompt before the answer is typed on the terminal.
inline constexpr const char* kAnswerPromptText = N_("回答: ");

// The first line of the file at path, its CR and LF stripped, converted from UTF-8 to code page
// 932. Throws FsError when the file cannot be read, EncodingError when the line cannot be held
// in code page 932.
Cp932String ReadAnswerFile(const std::string& path);

// Asks for the answer on the terminal without echo, after showing the question. nullopt when
// standard input is not a terminal, at its end or after Ctrl-C.
std::optional<Cp932String> AskAnswerOnTerminal(const Cp932String& question,
                                               const std::string& prompt);

// The answer prompt of a restore.
class CliAnswerPrompt : public AnswerPrompt {
 public:
  // answer: the answer read from --answer-file beforehand, or nullopt to ask on the terminal.
  CliAnswerPrompt(std::optional<Cp932String> answer, TerminalProgress* progress)
      : answer_(std::move(answer)), progress_(progress) {}
  std::optional<Cp932String> AskAnswer(const Cp932String& question) override;

 private:
  std::optional<Cp932String> answer_;
  TerminalProgress* progress_;
};

}  // namespace vornadel::cli
