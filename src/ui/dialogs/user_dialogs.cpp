/*
 * Gives every UserDialogs its shared helpers on top of ShowBox: the error report and the engine
 * messages both become one BoxRequest with translated texts, and RunReported turns any
 * std::exception thrown by a handler body into that error report and returns false.
 */
#include "dialogs/user_dialogs.h"

#include <exception>

#include "common/fs_error.h"
#include "common/translate.h"

namespace vornadel {

void UserDialogs::ShowErrorReport(const std::string& text) {
  ShowBox(
      {kApplicationTitle, ErrorReportText(Translate(text)), BoxIcon::Error, MessageButtons::Ok});
}

bool UserDialogs::ShowMessage(const Message& message) {
  // Warning stays the icon if message.icon matches none of the listed cases.
  BoxIcon icon = BoxIcon::Warning;
  switch (message.icon) {
    case MessageIcon::Warning:
      icon = BoxIcon::Warning;
      break;
    case MessageIcon::Information:
      icon = BoxIcon::Information;
      break;
    case MessageIcon::Question:
      icon = BoxIcon::Question;
      break;
  }
  return ShowBox({Translate(message.caption), Translate(message.text), icon, message.buttons});
}

bool RunReported(UserDialogs& dialogs, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    // FsError, ConversionError, EncodingError and HookError all carry the report text.
    dialogs.ShowErrorReport(e.what());
    return false;
  }
}

}  // namespace vornadel
