// A UserDialogs in front of another one: every request goes on to it unchanged, and a watcher
// hears of each message box just before it is shown (the main window tells the desktop when a
// long run stops at a box while the user is elsewhere).
#pragma once

#include <functional>
#include <string>

#include "dialogs/user_dialogs.h"

namespace vornadel {

class WatchedDialogs : public UserDialogs {
 public:
  using Watcher = std::function<void(const BoxRequest& request)>;
  // inner must outlive this object.
  WatchedDialogs(UserDialogs& inner, Watcher before_box)
      : inner_(inner), before_box_(std::move(before_box)) {}

  bool ShowBox(const BoxRequest& request) override {
    if (before_box_) before_box_(request);
    return inner_.ShowBox(request);
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
    return inner_.OpenFile(request);
  }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
    return inner_.SaveFile(request);
  }
  std::optional<std::string> ChooseFolder(const std::string& initial_folder,
                                          const std::string& caption) override {
    return inner_.ChooseFolder(initial_folder, caption);
  }
  std::optional<Cp932String> AskAnswer(const Cp932String& question, bool mask) override {
    return inner_.AskAnswer(question, mask);
  }
  bool AskChooseOtherFolder(const std::string& folder) override {
    return inner_.AskChooseOtherFolder(folder);
  }

 private:
  UserDialogs& inner_;
  Watcher before_box_;
};

}  // namespace vornadel
