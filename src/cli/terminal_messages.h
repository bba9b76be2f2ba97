// The message boxes of the engines on a terminal. Refusals and notices are one line on standard
// error. Yes/No questions are asked on the terminal when standard input is one; otherwise -y
// (--yes) answers them Yes, and without it they are refused (answered No) with a line saying so.
#pragma once

#include "common/sinks.h"

namespace vornadel::cli {

class TerminalProgress;

class TerminalMessages : public MessageSink {
 public:
  TerminalMessages(bool assume_yes, bool stdin_is_terminal, TerminalProgress* progress = nullptr)
      : assume_yes_(assume_yes), interactive_(stdin_is_terminal), progress_(progress) {}

  bool Show(const Message& message) override;

  // True once a question was answered No because nobody could be asked.
  bool refused() const { return refused_; }
  // True once an error box ("エラー") was shown.
  bool error_shown() const { return error_shown_; }

 private:
  bool assume_yes_;
  bool interactive_;
  TerminalProgress* progress_;
  bool refused_ = false;
  bool error_shown_ = false;
};

}  // namespace vornadel::cli
