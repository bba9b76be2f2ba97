#include "cli/answer_source.h"

#include "cli/terminal.h"
#include "cli/terminal_progress.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/visible_text.h"

namespace vornadel::cli {

std::string ReadAnswerFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  const size_t end = bytes.find_first_of("\r\n");
  return Cp932FromUtf8OrThrow(bytes.substr(0, end));
}

std::optional<std::string> AskAnswerOnTerminal(const std::string& question_cp932,
                                               const std::string& prompt) {
  if (!StdinIsTerminal()) return std::nullopt;
  if (!question_cp932.empty()) {
    WritePrompt("問題: " +
                VisibleText(Cp932ToUtf8ForDisplay(question_cp932), ControlStyle::kEscapes) + "\n");
  }
  for (;;) {
    const auto line = ReadTerminalLine(prompt, true);
    if (!line) return std::nullopt;
    const auto answer = Utf8ToCp932(*line);
    if (answer) return answer;
    ReportLine("the answer holds a character that code page 932 cannot hold; type it again");
  }
}

std::optional<std::string> CliAnswerPrompt::AskAnswer(const std::string& question) {
  if (progress_ != nullptr) progress_->ClearLine();
  if (answer_) return answer_;
  if (!StdinIsTerminal()) {
    ReportLine("the set is protected by a question (" + Cp932ToUtf8ForDisplay(question) +
               "); give the answer with --answer-file FILE or run on a terminal");
    return std::nullopt;
  }
  return AskAnswerOnTerminal(question, "回答: ");
}

}  // namespace vornadel::cli
