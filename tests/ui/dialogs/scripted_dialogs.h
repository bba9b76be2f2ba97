// The seam for user dialogs, scripted: records every request and answers from queues.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "dialogs/user_dialogs.h"

namespace vornadel::testing {

// Each override appends its arguments to a public vector, then answers from the matching queue.
// Once a queue is empty a fixed fallback is used: ShowBox answers true, AskChooseOtherFolder
// answers false, and the others answer nullopt, which callers treat as cancel.
class ScriptedDialogs : public UserDialogs {
 public:
  bool ShowBox(const BoxRequest& request) override {
    boxes.push_back(request);
    return Next(box_answers, true);
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
    open_requests.push_back(request);
    return Next(open_answers, std::optional<std::string>());
  }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
    save_requests.push_back(request);
    return Next(save_answers, std::optional<std::string>());
  }
  std::optional<std::string> ChooseFolder(const std::string& initial_folder,
                                          const std::string& caption) override {
    folder_requests.push_back(initial_folder);
    (void)caption;
    return Next(folder_answers, std::optional<std::string>());
  }
  std::optional<Cp932String> AskAnswer(const Cp932String& question, bool mask) override {
    questions.push_back(question);
    masks.push_back(mask);
    return Next(answers, std::optional<Cp932String>());
  }
  bool AskChooseOtherFolder(const std::string& folder) override {
    confirm_folders.push_back(folder);
    return Next(choose_other_answers, false);
  }

  std::vector<BoxRequest> boxes;
  std::deque<bool> box_answers;
  std::vector<FileDialogRequest> open_requests, save_requests;
  std::deque<std::optional<std::string>> open_answers, save_answers;
  std::vector<std::string> folder_requests;
  std::deque<std::optional<std::string>> folder_answers;
  std::vector<Cp932String> questions;
  std::vector<bool> masks;
  std::deque<std::optional<Cp932String>> answers;
  std::vector<std::string> confirm_folders;
  std::deque<bool> choose_other_answers;

 private:
  // Next copies the front of the queue and then pops it, so queued answers are used in order and
  // each only once. An empty queue gives the fallback, so tests queue only the answers they care
  // about.
  template <typename T>
  static T Next(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

}  // namespace vornadel::testing
