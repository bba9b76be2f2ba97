// Scripted stand-ins for the progress box, the message boxes and the password prompt: they
// record what they were asked and answer from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/sinks.h"

namespace vornadel::testing {

struct ProgressCall {
  int64_t position;
  std::string line1;
  std::string line2;
};

class RecordingProgress : public ProgressSink {
 public:
  void SetTitle(const std::string& t) override { title = t; }
  void SetMaximum(int64_t m) override { maximum = m; }
  void Execute() override { ++executes; }
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    calls.push_back({position, l1, l2});
    if (cancel_at_call >= 0 && static_cast<int64_t>(calls.size()) > cancel_at_call) {
      return false;
    }
    return true;
  }
  void Finish() override { ++finishes; }
  void Tick(int64_t position) override { last_tick = position; }

  // Progress returns false from call number cancel_at_call + 1 on (-1: never cancels).
  int64_t cancel_at_call = -1;
  std::string title;
  int64_t maximum = -1;
  int executes = 0;
  int finishes = 0;
  int64_t last_tick = -1;
  std::vector<ProgressCall> calls;
};

class ScriptedMessages : public MessageSink {
 public:
  bool Show(const Message& m) override {
    shown.push_back(m);
    if (answers.empty()) return default_answer;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& m : shown) t.push_back(m.text);
    return t;
  }

  std::deque<bool> answers;  // consumed in order; default_answer afterwards
  bool default_answer = true;
  std::vector<Message> shown;
};

class ScriptedPrompt : public AnswerPrompt {
 public:
  std::optional<Cp932String> AskAnswer(const Cp932String& question) override {
    questions.push_back(question);
    return answer;
  }
  std::optional<Cp932String> answer;  // nullopt: the user cancels
  std::vector<Cp932String> questions;
};

}  // namespace vornadel::testing
