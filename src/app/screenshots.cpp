// Renders every tab of the main window and every dialog to PNG files, so that the forms can be
// looked at without a desktop (run under QT_QPA_PLATFORM=offscreen). Usage:
//   vornadel-screenshots <output folder>
// It runs in the current folder as the program does (settings files, "camouflage").
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTextStream>
#include <cstdio>

#include "components/progress_box.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "dialogs/qt_user_dialogs.h"
#include "main_window.h"
#include "shared/form_font.h"

namespace {

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", path.toUtf8().constData());
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vornadel-screenshots <output folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  QApplication::setApplicationName(QStringLiteral(" Vornadel"));
  vornadel::InstallFontSubstitutions();
  QApplication::setFont(vornadel::FormFont(12));
  std::printf("form font: %s\n", vornadel::ResolvedFormFontFamily().toUtf8().constData());

  vornadel::QtUserDialogs dialogs;
  vornadel::TRazuvir main_window(dialogs);
  bool ok = true;
  const char* names[] = {"1-split",      "2-resplit",  "3-restore", "4-rename",
                         "5-distribute", "6-settings", "7-about"};
  for (int i = 0; i < main_window.PageControl1()->count(); ++i) {
    main_window.PageControl1()->setCurrentIndex(i);
    ok = Save(main_window, folder, QString::fromLatin1(names[i])) && ok;
  }

  vornadel::TRazuvir2 prompt(&main_window);
  prompt.Prepare(vornadel::Cp932String("\x96\xe2\x91\xe8"), true);  // "問題" in code page 932
  ok = Save(prompt, folder, QStringLiteral("razuvir2-password")) && ok;
  prompt.hide();

  vornadel::TRazuvir3 confirmation(&main_window);
  confirmation.SetFolder("/home/user/pieces/");
  ok = Save(confirmation, folder, QStringLiteral("razuvir3-confirmation")) && ok;
  confirmation.hide();

  vornadel::TProgressBoxR progress(&main_window);
  progress.CancelBtnVisible = true;
  progress.SetMaximum(100);
  progress.Execute();
  progress.Progress(40, "movie.avi.001 (2/5)", "1,048,576 / 2,621,440 KB");
  progress.Form()->TimerTick();
  ok = Save(*progress.Form(), folder, QStringLiteral("progress-box")) && ok;
  progress.Finish();
  return ok ? 0 : 1;
}
