/*
 * Gets the answer to a set's protecting question for the command line, either from the first line
 * of a file or typed on a terminal after the question is shown. CliAnswerPrompt prefers an answer
 * it already holds, then the terminal, and reports when it has neither.
 */
#include "cli/answer_source.h"

#include "cli/terminal.h"
#include "cli/terminal_progress.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel::cli {

Cp932String ReadAnswerFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  // With no line break, npos makes substr keep the whole file.
  const size_t end = bytes.find_first_of("\r\n");
  return Cp932String::FromUtf8OrThrow(bytes.substr(0, end));
}

std::optional<Cp932String> AskAnswerOnTerminal(const Cp932String& question,
                                               const std::string& prompt) {
  if (!StdinIsTerminal()) return std::nullopt;
  if (!question.empty()) {
    WritePrompt(FormatText(N_("問題: %s"),
                           {VisibleText(question.ToUtf8ForDisplay(), ControlStyle::kEscapes)}) +
                "\n");
  }
  // Asks again until the typed line converts to code page 932; an empty optional from
  // ReadTerminalLine ends the loop with no answer.
  for (;;) {
    const auto line = ReadTerminalLine(Translate(prompt), true);
    if (!line) return std::nullopt;
    auto answer = Cp932String::FromUtf8(*line);
    if (answer) return answer;
    ReportLine("the answer holds a character that code page 932 cannot hold; type it again");
  }
}

std::optional<Cp932String> CliAnswerPrompt::AskAnswer(const Cp932String& question) {
  // Cleared first, so the question or report is not written into a progress line.
  if (progress_ != nullptr) progress_->ClearLine();
  if (answer_) return answer_;
  if (!StdinIsTerminal()) {
    ReportLine("the set is protected by a question (" + question.ToUtf8ForDisplay() +
               "); give the answer with --answer-file FILE or run on a terminal");
    return std::nullopt;
  }
  return AskAnswerOnTerminal(question, kAnswerPromptText);
}

}  // namespace vornadel::cli
