// The program entry: the application titled " Vornadel", the main window TRazuvir, then the
// password prompt TRazuvir2 and the confirmation TRazuvir3 (hidden, reused), the file named on
// the command line, and the event loop.
#include <QApplication>
#include <QIcon>

#include "components/progress_box.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "dialogs/qt_user_dialogs.h"
#include "main_window.h"
#include "shared/form_font.h"
#include "shared/qt_translations.h"
#include "shared/text_edges.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral(" Vornadel"));
  // The installed desktop entry and icon (data/): the desktop matches the window to them.
  QGuiApplication::setDesktopFileName(QStringLiteral("vornadel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vornadel")));
  vornadel::InstallFontSubstitutions();
  QApplication::setFont(vornadel::FormFont(12));
  // Every text in the user's language: Japanese, or English where the desktop's language is set
  // and is not Japanese (common/user_language.h).
  const vornadel::WindowTranslations translations(vornadel::ChooseUiLanguage());

  vornadel::QtUserDialogs dialogs;
  vornadel::TRazuvir main_window(dialogs);
  dialogs.SetParent(&main_window);
  vornadel::TRazuvir2 password_prompt(&main_window);
  vornadel::TRazuvir3 confirmation(&main_window);
  dialogs.SetPasswordPrompt(&password_prompt);
  dialogs.SetConfirmation(&confirmation);
  dialogs.SetRunWindow([&main_window] { return main_window.ProgressBoxR1().Form(); });

  main_window.show();
  // "vornadel FILE" (a file manager's "open with"): the file goes to the tab it belongs on.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) main_window.OpenStartFile(vornadel::FromQ(arguments.at(1)));
  return QApplication::exec();
}
