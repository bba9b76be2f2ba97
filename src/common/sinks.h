// The three narrow interfaces through which an engine reaches the user. Engines never see a
// widget: the window layer, the command-line front end and the tests implement these.
//
// Text conventions of the core:
//   * display texts (titles, progress lines, message texts, captions) are UTF-8;
//   * data texts (names inside headers, logs and lists, the question and the answer) are
//     code page 932 bytes (Cp932String), exactly as the files hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/translate.h"

namespace vornadel {

// The progress box as an engine sees it. Usage: SetTitle, SetMaximum, Execute, then Progress
// after each piece or file, and Finish on every way out (use ProgressScope for that).
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetMaximum(int64_t maximum) = 0;
  virtual void Execute() = 0;
  // Returns false once the user has cancelled; the engine then stops.
  virtual bool Progress(int64_t position, const std::string& line1, const std::string& line2) = 0;
  virtual void Finish() = 0;
  // Called by streaming engines between blocks of a large piece so that a window can repaint
  // and a terminal can draw its bar. It never cancels: cancelling happens only at Progress.
  // position is in the same unit as Progress (KiB for byte-counting engines).
  virtual void Tick(int64_t /*position*/) {}
};

// Calls Finish on every way out of the scope that called Execute.
class ProgressScope {
 public:
  explicit ProgressScope(ProgressSink& sink) : sink_(sink) { sink_.Execute(); }
  ~ProgressScope() { Finish(); }
  void Finish() {
    if (!finished_) {
      finished_ = true;
      sink_.Finish();
    }
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  ProgressSink& sink_;
  bool finished_ = false;
};

// A sink that shows nothing and never cancels.
class NullProgress : public ProgressSink {
 public:
  void SetTitle(const std::string&) override {}
  void SetMaximum(int64_t) override {}
  void Execute() override {}
  bool Progress(int64_t, const std::string&, const std::string&) override { return true; }
  void Finish() override {}
};

// The password prompt: shows the question, returns the typed answer or nullopt for cancel.
// Both texts are code page 932 bytes.
class AnswerPrompt {
 public:
  virtual ~AnswerPrompt() = default;
  virtual std::optional<Cp932String> AskAnswer(const Cp932String& question) = 0;
};

enum class MessageIcon { Warning, Information, Question };
enum class MessageButtons { Ok, YesNo };

struct Message {
  std::string caption;  // UTF-8, e.g. "エラー", "情報", "質問", "確認", "警告"
  std::string text;     // UTF-8
  MessageIcon icon = MessageIcon::Warning;
  MessageButtons buttons = MessageButtons::Ok;
};

// Message boxes of the engines: refusals, warnings and yes/no questions.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Returns true for Yes (or OK on an OK box), false for No or a closed box.
  virtual bool Show(const Message& message) = 0;
};

// The fixed caption/icon/button combinations of the program. A caption, and a message text
// that is one text of the catalog as a whole, are translated where the message is shown (the
// window's dialogs, the terminal); a text put together around names is translated by its parts
// where it is put together (common/translate.h).
inline constexpr const char* kCaptionError = N_("エラー");
inline constexpr const char* kCaptionInformation = N_("情報");
inline constexpr const char* kCaptionQuestion = N_("質問");
inline constexpr const char* kCaptionConfirmation = N_("確認");
inline constexpr const char* kCaptionWarning = N_("警告");

// "エラー", warning icon, OK.
inline void ShowError(MessageSink& sink, const std::string& text) {
  sink.Show({kCaptionError, text, MessageIcon::Warning, MessageButtons::Ok});
}
// "情報", information icon, OK.
inline void ShowInformation(MessageSink& sink, const std::string& text) {
  sink.Show({kCaptionInformation, text, MessageIcon::Information, MessageButtons::Ok});
}
// "質問", question icon, Yes/No.
inline bool AskQuestion(MessageSink& sink, const std::string& text) {
  return sink.Show({kCaptionQuestion, text, MessageIcon::Question, MessageButtons::YesNo});
}
// "確認", question icon, Yes/No.
inline bool AskConfirmation(MessageSink& sink, const std::string& text) {
  return sink.Show({kCaptionConfirmation, text, MessageIcon::Question, MessageButtons::YesNo});
}
// "警告", warning icon, Yes/No.
inline bool AskWarning(MessageSink& sink, const std::string& text) {
  return sink.Show({kCaptionWarning, text, MessageIcon::Warning, MessageButtons::YesNo});
}

}  // namespace vornadel
