// The main window: tabs, status texts, start-up with missing or broken settings, "Path.ini" on
// every close, the shared open dialog and the operation guard.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "components/progress_box.h"
#include "settings/settings.h"
#include "tabs/tab_page.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

using MainWindowTest = WindowTest;

// Pages are checked by position, not by sheet number: TabSheet2 comes first and TabSheet1 sixth,
// so the index is what the other tests pass to ShowTab, for example 5 for the settings tab.
TEST_F(MainWindowTest, TabsInOrderWithCaptionsAndTheSplitTabActive) {
  TRazuvir& window = Open();
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"TabSheet2", "分割"},          {"TabSheet3", "再分割"}, {"TabSheet4", "復元"},
      {"TabSheet6", "ReName"},        {"TabSheet7", "振分け"}, {"TabSheet1", "設定"},
      {"TabSheet5", "バージョン情報"}};
  QTabWidget* pages = window.PageControl1();
  ASSERT_EQ(pages->count(), static_cast<int>(expected.size()));
  for (int i = 0; i < pages->count(); ++i) {
    EXPECT_EQ(pages->widget(i)->objectName().toStdString(), expected[i].first);
    EXPECT_EQ(pages->tabText(i).toStdString(), expected[i].second);
  }
  // Index 0 is the split tab "分割", the page that is current right after Open.
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(window.windowTitle().toStdString(), " Vornadel");
  EXPECT_EQ(window.size(), QSize(539, 458));
  EXPECT_EQ(pages->geometry(), QRect(0, 0, 538, 433));
  EXPECT_EQ(Find<QPushButton>("Button11")->text().toStdString(), "終了");
  // The two size panels start at 230 pixels each; the panel test below shows that they return to
  // this width after longer texts.
  EXPECT_EQ(Find<QLabel>("StatusPanel0")->width(), 230);
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->width(), 230);
  EXPECT_EQ(Find<QLabel>("StatusPanel2")->width(), 300);
  EXPECT_EQ(window.font().family().toStdString(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(window.font().pixelSize(), 12);
}

// Each tab's show handler rewrites panels 0 and 1. Tabs with a single line set panel 1 to an empty
// text, so leaving the split tab also clears its free-space line.
TEST_F(MainWindowTest, StatusTextsWhenEachTabIsShown) {
  TRazuvir& window = Open();
  // The split tab's show handler ran at start-up.
  EXPECT_EQ(window.StatusPanelText(0).toStdString(), "SourceFileSize : ??? Bytes");
  EXPECT_EQ(window.StatusPanelText(1).toStdString(), "TargetDriveFree : ??? Bytes");
  struct Row {
    int tab;
    const char* panel0;
    const char* panel1;
  };
  // The rows visit the tabs out of order and end on tab 0, so the split tab's texts are shown to
  // be written again after other tabs replaced them.
  const Row rows[] = {
      {5, "各種設定をします", ""},
      {1, "SourceFileSize : ??? Bytes", "TargetDriveFree : ??? Bytes"},
      {3, "内部ファイル名を取り出します", ""},
      {2, "RestoreFileSize : ??? Bytes", "TargetDriveFree : ??? Bytes"},
      {4, "ファイルを複数のフォルダに振分けます", ""},
      {6, "Vornadelのバージョン情報です", ""},
      {0, "SourceFileSize : ??? Bytes", "TargetDriveFree : ??? Bytes"},
  };
  for (const Row& row : rows) {
    // Panel 2 is emptied before each switch; the check after the switch shows that no tab's show
    // handler writes it.
    window.SetStatusPanel(2, QString());
    ShowTab(row.tab);
    EXPECT_EQ(window.StatusPanelText(0).toStdString(), row.panel0) << row.tab;
    EXPECT_EQ(window.StatusPanelText(1).toStdString(), row.panel1) << row.tab;
    EXPECT_TRUE(window.StatusPanelText(2).isEmpty()) << row.tab;
  }
}

TEST_F(MainWindowTest, AboutTabShowsNameAndVersion) {
  Open();
  EXPECT_EQ(Find<QLabel>("Label12")->text().toStdString(), "Vornadel");
  EXPECT_EQ(Find<QLabel>("Label13")->text().toStdString(), "Ver 0.03");
  // Whatever font stands in for the one named, the whole version shows inside the box.
  for (const char* name : {"Label12", "Label13"}) {
    const QLabel* label = Find<QLabel>(name);
    // The width must cover the rendered advance of the text. The right edge must not pass the
    // parent's width, so a label widened to fit a substitute font still stays inside the page.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << name;
  }
  // Image1 is a label with no picture loaded, so its pixmap is null.
  EXPECT_TRUE(Find<QLabel>("Image1")->pixmap().isNull());
}

TEST_F(MainWindowTest, StatusTextsOfSizesAndFreeSpace) {
  TRazuvir& window = Open();
  // With 1234 bytes the size is grouped by thousands, giving "1,234".
  dir_.Write("source.bin", std::string(1234, 'x'));
  window.ShowSourceFileSize(dir_.path("source.bin"));
  EXPECT_EQ(window.StatusPanelText(0).toStdString(), "SourceFileSize : 1,234 Bytes");
  window.ShowSourceFileSize(dir_.path("missing.bin"));
  EXPECT_EQ(window.StatusPanelText(0).toStdString(), "SourceFileSize : ??? Bytes");
  // ShowRestoreFileSize takes a byte count, not a path. 5368709120 is 5 × 2^30, above 2^32, and it
  // is shown in full as 5,368,709,120.
  window.ShowRestoreFileSize(5368709120);
  EXPECT_EQ(window.StatusPanelText(0).toStdString(), "RestoreFileSize : 5,368,709,120 Bytes");

  // Characters are dropped from the end until an existing folder remains; its volume is measured.
  window.ShowTargetFolderFree(dir_.folder() + "not/there/yet");
  const std::string text = window.StatusPanelText(1).toStdString();
  EXPECT_EQ(text.rfind("TargetDriveFree : ", 0), 0u) << text;
  EXPECT_NE(text.find(" Bytes"), std::string::npos);
  EXPECT_EQ(text.find("???"), std::string::npos);
  window.ShowTargetFolderFree("relative/folder/");
  EXPECT_EQ(window.StatusPanelText(1).toStdString(), "TargetDriveFree : ??? Bytes");
  window.ShowTargetFolderFree("");
  EXPECT_EQ(window.StatusPanelText(1).toStdString(), "TargetDriveFree : ??? Bytes");
}

TEST_F(MainWindowTest, StatusPanelsShowTheirWholeTextsBesideTheExitButton) {
  TRazuvir& window = Open();
  QLabel* panels[] = {Find<QLabel>("StatusPanel0"), Find<QLabel>("StatusPanel1")};
  const int exit_left = Find<QPushButton>("Button11")->x();
  // The text fits when its advance, the indent and the frame on both sides add up to no more than
  // the label's width.
  const auto fits = [](QLabel* panel) {
    return QFontMetrics(panel->font()).horizontalAdvance(panel->text()) + panel->indent() +
               2 * panel->frameWidth() <=
           panel->width();
  };
  struct Row {
    const char* panel0;
    const char* panel1;
    bool whole;  // both texts can be shown whole
  };
  const Row rows[] = {
      // Short texts keep the form's 230 pixels each.
      {"SourceFileSize : 1,234 Bytes", "TargetDriveFree : ??? Bytes", true},
      // Any volume with a terabyte free, beside a source of some gigabytes.
      {"SourceFileSize : 4,800,000,000 Bytes", "TargetDriveFree : 2,199,023,255,552 Bytes", true},
      // More than the room: both are cut with "…" and keep their whole text as a tool tip.
      {"RestoreFileSize : 9,223,372,036,854,775,807 Bytes",
       "TargetDriveFree : 9,223,372,036,854,775,807 Bytes", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.panel1);
    window.SetStatusPanel(0, QString::fromUtf8(row.panel0));
    window.SetStatusPanel(1, QString::fromUtf8(row.panel1));
    EXPECT_EQ(window.StatusPanelText(0).toStdString(), row.panel0);
    EXPECT_EQ(window.StatusPanelText(1).toStdString(), row.panel1);
    // Panel 0 starts at the left edge and panel 1 starts right after it. Panel 1 must end at or
    // before Button11's left edge, so any widening comes out of the space before the button.
    EXPECT_EQ(panels[0]->x(), 0);
    EXPECT_EQ(panels[1]->x(), panels[0]->width());
    EXPECT_LE(panels[1]->x() + panels[1]->width(), exit_left);
    for (QLabel* panel : panels) {
      EXPECT_TRUE(fits(panel)) << panel->text().toStdString();
      // U+2026 is the horizontal ellipsis. A panel ends with it exactly when its row cannot be
      // shown whole, and only then does it carry a tool tip.
      EXPECT_EQ(panel->text().endsWith(QChar(0x2026)), !row.whole);
      EXPECT_EQ(panel->toolTip().isEmpty(), row.whole);
    }
  }
  // The last row's tool tip holds the untruncated text that was set.
  EXPECT_EQ(panels[0]->toolTip().toStdString(), rows[2].panel0);
  // A short text and an empty text bring both panels back to 230 pixels, so widths grown for the
  // long rows are not kept.
  window.SetStatusPanel(0, QStringLiteral("SourceFileSize : 1,234 Bytes"));
  window.SetStatusPanel(1, QString());
  EXPECT_EQ(panels[0]->width(), 230);
  EXPECT_EQ(panels[1]->width(), 230);
}

TEST_F(MainWindowTest, FreeSpaceLinesLeaveTheCurrentFolderAsItIs) {
  TRazuvir& window = Open();
  std::filesystem::create_directories(dir_.path("target"));
  std::filesystem::create_directories(dir_.path("working/sub"));
  // The process's current folder is moved to "working", so the check below can tell whether the
  // free-space lookup changed it.
  std::filesystem::current_path(dir_.path("working"));
  using Show = void (TRazuvir::*)(const std::string&);
  for (Show show : {Show{&TRazuvir::ShowTargetFolderFree}, Show{&TRazuvir::ShowTargetDriveFree}}) {
    window.SetStatusPanel(1, QString());
    (window.*show)(dir_.path("target") + "/not/there/yet");
    const std::string text = window.StatusPanelText(1).toStdString();
    EXPECT_TRUE(std::regex_match(text, std::regex("TargetDriveFree : [0-9][0-9,]* Bytes"))) << text;
    // A relative path typed afterwards still names what it named before.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir_.path("working")));
    // "sub" is resolved against the current folder, so it is found only while that folder is still
    // "working".
    EXPECT_TRUE(std::filesystem::is_directory("sub"));
  }
}

TEST_F(MainWindowTest, StartWithoutSettingsFilesCreatesTheCamouflageFolder) {
  TRazuvir& window = Open();
  // With no settings files there is nothing to report, so no message box appears.
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path("camouflage")));
  // The start folder is the fixture's folder, and the camouflage folder is created inside it.
  EXPECT_EQ(window.StartFolder(), dir_.folder());
  const Settings settings = window.CollectSettings();
  EXPECT_EQ(settings, Settings());  // every control in its initial state
  // The initial state holds one empty camouflage extension entry and no rename filter entries.
  EXPECT_EQ(settings.camouflage_extension.items, std::vector<std::string>{""});
  EXPECT_TRUE(settings.rename_filter.items.empty());
}

TEST_F(MainWindowTest, BrokenSettingsFileIsReportedAndTheWindowStillOpens) {
  dir_.Write("DivSize.ini", "1440\r\nabc\r\n");
  dir_.Write("Vornadel.ini", "[CapaCheck]\r\non\r\n");
  TRazuvir& window = Open();
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
  // The text is the value in quotes, the message, and a trailing ".".
  EXPECT_EQ(dialogs_.boxes[0].text, "'abc' は整数ではありません.");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Error);
  // The window still has all seven tabs after the error.
  EXPECT_EQ(window.PageControl1()->count(), 7);
  // What was read before the bad line stays; the later files were not read.
  const Settings settings = window.CollectSettings();
  // The "1440" read before the bad line is kept and shown grouped as "1,440".
  EXPECT_EQ(settings.split_min_size.items, std::vector<std::string>{"1,440"});
  EXPECT_FALSE(settings.check_free_space);
}

// "Path.ini" as the window writes it: sections in order, CR LF, CP932.
const char kPathIni[] =
    "[DivideTarget]\r\n/data/pieces/\r\n/data/old/\r\n[ReDivTarget]\r\n[RestoreTarget]\r\n"
    "/home/\x95\x9c\x8c\xb3/\r\n[ReNameTarget]\r\n\r\n[DistributeTarget]\r\n/media/d/\r\n"
    "[LastMin]\r\n1,024\r\n[LastMax]\r\n2,048\r\n";

// Path.ini is emptied after Open, so anything found later was written at close. The exact match
// shows that the histories read at start-up come back byte for byte, including the empty
// ReNameTarget entry and the empty ReDivTarget section.
TEST_F(MainWindowTest, ExitButtonWritesPathIniExactly) {
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  // The window is shown first, so that after the click isVisible tells whether it closed.
  window.show();
  dir_.Write("Path.ini", "");
  Find<QPushButton>("Button11")->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dir_.Read("Path.ini"), kPathIni);
}

TEST_F(MainWindowTest, CloseBoxWritesPathIniExactly) {
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  window.show();
  dir_.Write("Path.ini", "");
  // The close event is sent straight to the window, as the window's close box would send it.
  // Accepting it lets the window close, and it writes the same file.
  QCloseEvent close_box;
  QApplication::sendEvent(&window, &close_box);
  EXPECT_TRUE(close_box.isAccepted());
  EXPECT_EQ(dir_.Read("Path.ini"), kPathIni);
}

TEST_F(MainWindowTest, EmptyHistoriesGiveNineLines) {
  TRazuvir& window = Open();
  window.show();
  window.close();
  // Nine lines: five history headers with no entries, then LastMin and LastMax, each followed by
  // an empty value line.
  EXPECT_EQ(dir_.Read("Path.ini"),
            "[DivideTarget]\r\n[ReDivTarget]\r\n[RestoreTarget]\r\n[ReNameTarget]\r\n"
            "[DistributeTarget]\r\n[LastMin]\r\n\r\n[LastMax]\r\n\r\n");
}

TEST_F(MainWindowTest, AHistoryEntryThatCodePage932CannotHoldIsLeftOutWithOneNotice) {
  TRazuvir& window = Open();
  window.show();
  Settings settings = window.CollectSettings();
  const std::string cafe = "/caf\xC3\xA9/";  // é has no code page 932 byte
  settings.split_target.items = {"/data/pieces/", cafe};
  settings.restore_target.items = {cafe + "old/"};
  // ApplySettings places the histories in the controls, so the close writes them to Path.ini.
  window.ApplySettings(settings);
  window.close();
  // The window closes even though entries were dropped.
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  // This notice has the caption "エラー", not the program's caption that file errors use.
  EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
  // Both entries that cannot be encoded are named in a single notice.
  EXPECT_EQ(dialogs_.boxes[0].text, PathSettingsDroppedText({cafe, cafe + "old/"}));
  // The entries that encode are written.
  EXPECT_EQ(dir_.Read("Path.ini")
                .rfind("[DivideTarget]\r\n/data/pieces/\r\n[ReDivTarget]\r\n"
                       "[RestoreTarget]\r\n[ReNameTarget]\r\n",
                       0),
            0u);
}

TEST_F(MainWindowTest, PathIniThatCannotBeWrittenIsReportedAndTheWindowCloses) {
  TRazuvir& window = Open();
  window.show();
  // A folder at the file's path makes the write fail.
  std::filesystem::create_directory(dir_.path("Path.ini"));  // a folder in the file's place
  window.close();
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  // Only the caption and the icon are checked; the failure is reported under the program's name.
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Error);
}

TEST_F(MainWindowTest, PrepareOpenDialogTakesTheFolderPartAndTheFilter) {
  TRazuvir& window = Open();
  struct Row {
    const char* path;
    const char* folder;
  };
  // The folder part is everything before the last "/". A root path keeps "/", and a name without
  // "/" or an empty path gives "".
  const Row rows[] = {{"/home/u/movie.avi.000", "/home/u"},
                      {"/movie.avi.000", "/"},
                      {"movie.avi.000", ""},
                      {"", ""}};
  for (const Row& row : rows) {
    // The filter is stored unchanged, as a description and a pattern separated by "|".
    window.PrepareOpenDialog(row.path, "全て|*.*");
    EXPECT_EQ(window.OpenDialog1().InitialDir, row.folder) << row.path;
    EXPECT_EQ(window.OpenDialog1().Filter, "全て|*.*");
  }
  window.PrepareOpenDialog("/home/u/a.err", "エラーログ(err)|*.err");
  // The scripted dialog returns this queued answer. The recorded request shows the folder and
  // filter from the latest PrepareOpenDialog.
  dialogs_.open_answers.push_back(std::string("/home/u/b.err"));
  EXPECT_EQ(window.ExecuteOpenDialog(), std::optional<std::string>("/home/u/b.err"));
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, "/home/u");
  EXPECT_EQ(dialogs_.open_requests[0].filter, "エラーログ(err)|*.err");
}

TEST_F(MainWindowTest, PageIsEnabledAgainOnEveryWayOutOfAHandler) {
  TRazuvir& window = Open();
  // RunHandler catches the FsError, reports it, and returns false.
  const bool ran = window.RunHandler([&] {
    OperationGuard guard(window);
    EXPECT_FALSE(window.PageControl1()->isEnabled());
    throw FsError("ファイル /x を作成できません", 13);
  });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(window.PageControl1()->isEnabled());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  // The report adds a trailing "." to the error text and uses the program's caption.
  EXPECT_EQ(dialogs_.boxes[0].text, "ファイル /x を作成できません.");
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
}

// While a guard is alive, a close request is held back and turns into a cancel. The close happens
// only after the guard and the progress scope end.
TEST_F(MainWindowTest, ClosingDuringAnOperationCancelsItAndClosesAfterwards) {
  TRazuvir& window = Open();
  window.show();
  TProgressBoxR& progress = window.ProgressBoxR1();
  {
    OperationGuard guard(window);
    ProgressScope scope(progress);
    // Before the close request, Progress returns true, so the work goes on.
    EXPECT_TRUE(progress.Progress(1, "a", "b"));
    window.close();
    // The window stays open, and Path.ini is not yet written.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(dir_.Exists("Path.ini"));
    // After the close request, the next Progress call returns false, which tells the running work
    // to stop.
    EXPECT_FALSE(progress.Progress(2, "a", "b"));
  }
  // The held-back close is carried out from the event loop, so events must be processed before the
  // window hides and Path.ini appears.
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(dir_.Exists("Path.ini"));
}

}  // namespace
}  // namespace vornadel::testing

namespace vornadel::testing {
namespace {

using PathIniGuardTest = WindowTest;

TEST_F(PathIniGuardTest, HistoriesNotReadBecauseOfAnEarlierErrorAreNotOverwritten) {
  // "1O24" has a letter O, so the load stops at DivSize.ini and never reaches Path.ini. Closing
  // must then keep the file as it is instead of writing empty histories over it.
  dir_.Write("DivSize.ini", "1O24\r\n");
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  window.show();
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dir_.Read("Path.ini"), kPathIni);
}

TEST_F(PathIniGuardTest, AfterASuccessfulReloadTheCloseWritesAgain) {
  // The first load fails as above. A second LoadSettings with a valid DivSize.ini reads Path.ini,
  // so the emptied file is filled again at close from what that reload read.
  dir_.Write("DivSize.ini", "1O24\r\n");
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  window.show();
  dir_.Write("DivSize.ini", "1024\r\n");
  window.LoadSettings();
  dir_.Write("Path.ini", "");
  window.close();
  EXPECT_EQ(dir_.Read("Path.ini"), kPathIni);
}

}  // namespace
}  // namespace vornadel::testing

namespace vornadel::testing {
namespace {

// A page in the About tab's place that records the creation steps that reach it.
class ProbeTab : public TTabPage {
 public:
  // The probe keeps a reference to the caller's vector, so the vector must outlive the window that
  // owns the probe.
  ProbeTab(TTabHost& host, std::vector<std::string>& steps) : TTabPage(host), steps_(steps) {}
  // TabShow does nothing, so only the three creation steps are recorded.
  void TabShow() override {}
  void FormSetup() override { steps_.push_back("FormSetup"); }
  void ApplySettings(const Settings&) override { steps_.push_back("ApplySettings"); }
  void FormCreate() override { steps_.push_back("FormCreate"); }

 private:
  std::vector<std::string>& steps_;
};

using StartUpHookTest = WindowTest;

TEST_F(StartUpHookTest, FormSetupRunsBeforeTheSettingsLoadWhetherItSucceedsOrNot) {
  struct Row {
    const char* div_size;  // nullptr: no "DivSize.ini"
    size_t reports;
    std::vector<std::string> steps;
  };
  // With no DivSize.ini the full sequence runs. With "1O24" one error is reported and FormCreate
  // is skipped.
  const Row rows[] = {
      {nullptr, 0, {"FormSetup", "ApplySettings", "FormCreate"}},
      // The load stops at the bad line: what was read is applied, FormCreate is skipped.
      {"1O24\r\n", 1, {"FormSetup", "ApplySettings"}},
  };
  for (const Row& row : rows) {
    // The file left by the previous row is removed, so each row starts from its own state.
    std::filesystem::remove(dir_.path("DivSize.ini"));
    if (row.div_size != nullptr) dir_.Write("DivSize.ini", row.div_size);
    dialogs_.boxes.clear();
    std::vector<std::string> steps;
    OpenWith([&steps](TTabHost& host) {
      // The last page is deleted and its slot refilled with the probe, so the window still
      // receives seven pages.
      TabPages pages = MakeTabPages(host);
      delete pages.back();
      pages.back() = new ProbeTab(host, steps);
      return pages;
    });
    EXPECT_EQ(steps, row.steps) << (row.div_size ? row.div_size : "no file");
    EXPECT_EQ(dialogs_.boxes.size(), row.reports);
    // The window, and with it the probe, is destroyed before this iteration's steps vector goes
    // out of scope.
    window_.reset();
  }
}

TEST_F(PathIniGuardTest, AReloadThatStopsBeforePathIniStillWritesItAtClose) {
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  window.show();
  // Button10 on the settings tab reloads the settings files.
  ShowTab(5);  // the settings tab
  // The reload stops at DivSize.ini before Path.ini, so the histories from start-up remain and are
  // written at close.
  dir_.Write("DivSize.ini", "1O24\r\n");
  Find<QPushButton>("Button10")->click();
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "'1O24' は整数ではありません.");
  dir_.Write("Path.ini", "");
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dir_.Read("Path.ini"), kPathIni);  // the histories read at start-up
}

TEST_F(PathIniGuardTest, AReloadThatStopsInsidePathIniLeavesItAlone) {
  dir_.Write("Path.ini", kPathIni);
  TRazuvir& window = Open();
  window.show();
  ShowTab(5);
  // A lone lead byte is not code page 932: the histories are read only up to it.
  const std::string broken = "[DivideTarget]\r\n/data/pieces/\r\n\x81\r\n/data/old/\r\n";
  dir_.Write("Path.ini", broken);
  // This reload reaches Path.ini and stops inside it, so the histories are only partly read and
  // the file is left untouched at close.
  Find<QPushButton>("Button10")->click();
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dir_.Read("Path.ini"), broken);
}

}  // namespace
}  // namespace vornadel::testing
