// The one seam through which the window reaches the user with a modal question: message boxes,
// the general error report, the file-open and file-save dialogs, the folder chooser, the answer
// prompt and the re-check folder confirmation. Production shows real windows (QtUserDialogs);
// tests put a scripted implementation in its place.
//
// Every text crossing this seam is UTF-8, except the question and the answer of the password
// prompt, which are code page 932 bytes as the core holds them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/sinks.h"

namespace vornadel {

// The icons of the program's message boxes. Error is the icon of the general error report.
enum class BoxIcon { Warning, Information, Question, Error };

struct BoxRequest {
  std::string caption;
  std::string text;
  BoxIcon icon = BoxIcon::Warning;
  MessageButtons buttons = MessageButtons::Ok;
};

// Caption of the general error report (the application title, with its leading blank).
inline constexpr const char* kApplicationTitle = " Vornadel";

// The state of OpenDialog1 / SaveDialog1 when it is shown.
struct FileDialogRequest {
  std::string initial_folder;  // "" lets the dialog choose
  std::string filter;          // pairs "description|pattern;pattern|..." (see QtFilterText)
  std::string file_name;       // preset file name (save dialog)
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal message box. Returns true for Yes (or OK on an OK box), false for No or a closed box.
  virtual bool ShowBox(const BoxRequest& request) = 0;
  // The file-open and file-save dialogs: the chosen full path, nullopt on cancel.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  // The folder chooser, opened at initial_folder: the chosen folder, nullopt on cancel.
  virtual std::optional<std::string> ChooseFolder(const std::string& initial_folder,
                                                  const std::string& caption) = 0;
  // The password prompt TRazuvir2: the typed answer, nullopt on cancel. mask is the setting
  // "パスワード入力時にマスクをかける".
  virtual std::optional<Cp932String> AskAnswer(const Cp932String& question, bool mask) = 0;
  // The confirmation TRazuvir3 with folder in its middle label: true when the user pressed
  // "選択" (choose another folder), false for "OK" or a closed dialog.
  virtual bool AskChooseOtherFolder(const std::string& folder) = 0;

  // The general error report: caption " Vornadel", error icon, OK; "." appended to the text by
  // the rule of ErrorReportText.
  void ShowErrorReport(const std::string& text);
  // A message of the engines or the tabs ("エラー", "情報", "質問", "確認", "警告").
  bool ShowMessage(const Message& message);
  // Both show their texts in the user's language: a caption or a text that is a text of the core's
  // catalog as a whole is translated here (common/translate.h); a text put together around names
  // was translated by its parts where it was put together.
};

// Runs a handler body and shows what it throws (file-system errors, failed number conversions,
// texts that code page 932 cannot hold, hook errors, anything else derived from
// std::exception) through the general error report. Returns false when the body threw.
bool RunReported(UserDialogs& dialogs, const std::function<void()>& body);

}  // namespace vornadel
