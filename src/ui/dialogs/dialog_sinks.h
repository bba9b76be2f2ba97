// The core's MessageSink and AnswerPrompt on top of the seam, for the engines a tab calls.
#pragma once

#include <functional>

#include "common/sinks.h"
#include "dialogs/user_dialogs.h"

namespace vornadel {

class DialogMessageSink : public MessageSink {
 public:
  explicit DialogMessageSink(UserDialogs& dialogs) : dialogs_(dialogs) {}
  bool Show(const Message& message) override { return dialogs_.ShowMessage(message); }

 private:
  UserDialogs& dialogs_;
};

class DialogAnswerPrompt : public AnswerPrompt {
 public:
  // mask: reads the setting "パスワード入力時にマスクをかける" each time the prompt is shown.
  DialogAnswerPrompt(UserDialogs& dialogs, std::function<bool()> mask)
      : dialogs_(dialogs), mask_(std::move(mask)) {}
  std::optional<Cp932String> AskAnswer(const Cp932String& question) override {
    return dialogs_.AskAnswer(question, mask_ && mask_());
  }

 private:
  UserDialogs& dialogs_;
  std::function<bool()> mask_;
};

}  // namespace vornadel
