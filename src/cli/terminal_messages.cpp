/*
 * Shows the engines' message boxes as terminal lines, first wiping any progress bar. Show decides
 * each box in turn: OK boxes are reported and give true; questions are answered Yes by -y, asked
 * on the terminal, or otherwise refused. The error_shown_ and refused_ flags record what happened,
 * for the command's exit status.
 */
#include "cli/terminal_messages.h"

#include <string>

#include "cli/terminal.h"
#include "cli/terminal_progress.h"
#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel::cli {

bool TerminalMessages::Show(const Message& message) {
  if (progress_ != nullptr) progress_->ClearLine();
  // The caption, and a text that is one text of the catalog, in the user's language.
  const std::string caption = Translate(message.caption);
  const std::string text = Translate(message.text);
  const std::string line = caption + ": " + text;
  if (message.buttons == MessageButtons::Ok) {
    // The caption is compared before translation, so this holds in any language.
    if (message.caption == kCaptionError) error_shown_ = true;
    ReportLine(line);
    return true;
  }
  if (assume_yes_) {
    ReportLine(line + " -> yes (-y)");
    return true;
  }
  if (interactive_) {
    const std::string prompt =
        VisibleText(ShortenedText(text, kMaxMessageBytes), ControlStyle::kEscapes);
    const auto answer = ReadTerminalLine(caption + ": " + prompt + " [y/N] ", false);
    // Any other answer, an empty line, end of input or Ctrl-C counts as No.
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "YES" ||
                      *answer == "Yes");
  }
  refused_ = true;
  ReportLine(line);
  ReportLine("refused: standard input is not a terminal; pass -y (--yes) to answer yes");
  return false;
}

}  // namespace vornadel::cli
