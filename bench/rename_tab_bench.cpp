// The ReName tab's own code path on a folder of pieces, offscreen: " 読込" (list the folder) and
// "開始" (rename every piece to its internal name), each timed. Not a test: the figures are for
// reading (bench/rename_tab.sh makes the folder and runs this).
//   rename_tab_bench FOLDER
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <cstdio>
#include <optional>
#include <string>

#include "dialogs/user_dialogs.h"
#include "main_window.h"
#include "tabs/tab_host.h"

namespace {

// Answers nothing and shows nothing: the runs ask no question.
class SilentDialogs : public vornadel::UserDialogs {
 public:
  bool ShowBox(const vornadel::BoxRequest& request) override {
    std::fprintf(stderr, "box: %s\n", request.text.c_str());
    return false;
  }
  std::optional<std::string> OpenFile(const vornadel::FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFile(const vornadel::FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
    return {};
  }
  std::optional<vornadel::Cp932String> AskAnswer(const vornadel::Cp932String&, bool) override {
    return {};
  }
  bool AskChooseOtherFolder(const std::string&) override { return false; }
};

double Seconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: rename_tab_bench FOLDER\n");
    return 2;
  }
  SilentDialogs dialogs;
  // The settings files and "camouflage" of the current folder, never the user's.
  vornadel::TRazuvir window(dialogs,
                            vornadel::StartFolderChoice{vornadel::CurrentFolder(), true, ""},
                            vornadel::MakeTabPages);
  window.show();
  window.PageControl1()->setCurrentIndex(vornadel::kReNameTab);
  QApplication::processEvents();
  auto* folder = window.findChild<QComboBox*>(QStringLiteral("ComboBox9"));
  auto* filter = window.findChild<QComboBox*>(QStringLiteral("ComboBox10"));
  auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox2"));
  folder->setEditText(QString::fromLocal8Bit(argv[1]));
  filter->setEditText(QStringLiteral("*.*"));

  QElapsedTimer timer;
  timer.start();
  window.findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"))->click();
  const double listed = Seconds(timer);
  const int files = list->count() - 1;

  timer.restart();
  window.findChild<QAbstractButton*>(QStringLiteral("Button21"))->click();
  const double renamed = Seconds(timer);
  int moved = 0;
  for (int i = 1; i < list->count(); ++i) {
    const QString line = list->item(i)->text();
    if (line.contains(QStringLiteral(" > ")) && !line.endsWith(QLatin1Char('"'))) ++moved;
  }
  std::printf("%-26s %8d files %8.2f s\n", "list (読込)", files, listed);
  std::printf("%-26s %8d files %8.2f s\n", "rename (開始)", moved, renamed);
  return moved == files ? 0 : 1;
}
