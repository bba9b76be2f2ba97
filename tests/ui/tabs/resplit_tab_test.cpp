// The re-split tab: its form, loading a divide log, the two lists and their keys, missing lists,
// the start button's refusals in order, re-made pieces against the split's, the CRC32 list name,
// the fields, browse buttons, drops, status panels and the target folder history.
#include "tabs/resplit_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/restore/error_list.h"
#include "engines/split/split_engine.h"
#include "support/cp932_literal.h"
#include "support/scripted_sinks.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

// Index of the re-split page in the window's tab widget. OpenTab shows this page and Tab() casts
// the page at this index to TReSplitTab, so it has to follow the page order of the window.
constexpr int kReSplitTabIndex = 1;
// Used only by SourceFieldSetsPanelZeroAndSuggestsTheTarget, which switches to this page to set
// CheckBox6 and Edit4 and then comes back.
constexpr int kSettingsTabIndex = 5;

// "問題" and "答え" in code page 932.
const std::string kQuestion("\x96\xe2\x91\xe8", 4);
// Both strings are built with an explicit length, so they hold exactly these four bytes. DivideLog
// writes them raw into a log, while LogInfo and SplitParams get them through Cp932String.
const std::string kAnswer("\x93\x9a\x82\xa6", 4);

// A divide log as the split writes it (CR LF lines).
std::string DivideLog(const std::string& file_name, int64_t size,
                      const std::vector<std::string>& rows, const std::string& crc = "1A2B",
                      bool with_question = false) {
  // The sections come in a fixed order: the header line, [FileName], [FileSize], an optional
  // [Question] and [Answer], the [SplitFiles] rows, then [FileCRC]. For example,
  // DivideLog("other.avi", 300, {"other.000,1,0,300"}) gives "DivideLog for
  // Vornadel\r\n[FileName]\r\nother.avi\r\n[FileSize]\r\n300\r\n[SplitFiles]\r\nother.000,1,0,300\r\n[FileCRC]\r\n1A2B\r\n".
  std::string log = "DivideLog for Vornadel\r\n[FileName]\r\n" + file_name + "\r\n[FileSize]\r\n" +
                    std::to_string(size) + "\r\n";
  // The question block is only written when asked for. A later log built without it must clear
  // both fields, which LoadingARenamedSetFillsTheLogAndTheFirstList checks.
  if (with_question) log += "[Question]\r\n" + kQuestion + "\r\n[Answer]\r\n" + kAnswer + "\r\n";
  log += "[SplitFiles]\r\n";
  // Each row is "piece[ > changed name],number,offset,size". The rows are written in the order
  // given, which is the order ListView1 shows them.
  for (const std::string& row : rows) log += row + "\r\n";
  // The default CRC text "1A2B" is what ABadNumberIsReportedAndTheRowsBeforeItStay expects as
  // 0x1A2B. Anything a caller appends lands after this last section.
  return log + "[FileCRC]\r\n" + crc + "\r\n";
}

// Five pieces of 100 bytes of a 500-byte "movie.avi", renamed after the spli
const std::vector<std::string> kRenamedRows = {
    "movie.000 > k3f9.000,1,0,100", "movie.001 > q7x2.001,2,100,100",
    "movie.002 > a1b2.002,3,200,100", "movie.003 > x7q2.003,4,300,100",
    "movie.004 > z9z9.004,5,400,100"};
// These rows have no " > " part, so column 1 of ListView1 shows "-". Like kRenamedRows, they cover
// offsets 0 to 400 in steps of 100, which adds up to the 500 bytes passed to DivideLog and written
// by WriteSource.
const std::vector<std::string> kPlainRows = {"movie.000,1,0,100", "movie.001,2,100,100",
                                             "movie.002,3,200,100", "movie.003,4,300,100",
                                             "movie.004,5,400,100"};

// The text is converted through UTF-8, so Japanese captions and the control pictures (U+241B,
// U+2407) can be compared with plain UTF-8 std::string literals.
std::string Text(const QString& text) {
  return text.toUtf8().toStdString();
}

// "TargetDriveFree : 12,345 Bytes" for a measured volume (its free bytes change while tests run).
bool IsFreeSpaceText(const QString& text) {
  return std::regex_match(Text(text), std::regex("TargetDriveFree : [0-9]{1,3}(,[0-9]{3})* Bytes"));
}

// Reads only the top-level items, in the order the list shows them.
std::vector<std::string> Column(const QTreeWidget* list, int column) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    texts.push_back(Text(list->topLevelItem(i)->text(column)));
  }
  return texts;
}

// The indices come out in ascending order, so every expected vector has to be sorted whatever
// order the rows were selected in.
std::vector<int> SelectedRows(const QTreeWidget* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->isSelected()) rows.push_back(i);
  }
  return rows;
}

// Builds on WindowTest's dir_ (the test folder), dialogs_ (the recorded boxes and the scripted
// answers) and window_. Every control is found by its object name.
class ReSplitTabTest : public WindowTest {
 protected:
  // Showing the page matters as well as opening the window: the page's show step fills the status
  // panels and moves the drop targets (see ShowingTheTabSetsThePanelsAndMovesTheDropTargets).
  TReSplitTab& OpenTab() {
    Open();
    ShowTab(kReSplitTabIndex);
    return Tab();
  }
  // Goes through the same tab index as ShowTab. It is called again after every window_.reset(), so
  // it always returns the page of the current window.
  TReSplitTab& Tab() { return *dynamic_cast<TReSplitTab*>(window_->Tab(kReSplitTabIndex)); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QComboBox* Target() { return Find<QComboBox>("ComboBox6"); }
  QTreeWidget* List(const char* name) { return Find<QTreeWidget>(name); }
  // Clicks through QAbstractButton, so the same helper serves QPushButtons and the SpeedButton
  // tool buttons. The clicked handlers run before click() returns.
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  // The tests turn on CheckBox13 to get the finish notice and CheckBox4 to get the free-space
  // checks. CheckBox6 lives on the settings page.
  void Setting(const char* check_box, bool on) { Find<QCheckBox>(check_box)->setChecked(on); }

  // Writes a file and puts its path into a field (which runs the field's change handler).
  void LoadLog(const std::string& name, const std::string& bytes) {
    // The file is written before the field changes, so the change handler finds it.
    dir_.Write(name, bytes);
    Edit("Edit6")->clear();  // so that the same path is loaded again
    // The handler also runs on the cleared text. Only this second change names the written file,
    // and that is the change that replaces the log and empties the plan.
    Edit("Edit6")->setText(QString::fromStdString(dir_.path(name)));
  }
  void Select(const char* list, const std::vector<int>& rows) {
    // Adds to whatever is already selected. Callers call clearSelection first when only these rows
    // should be selected.
    for (const int row : rows) List(list)->topLevelItem(row)->setSelected(true);
  }
  // The 500-byte source of the hand-written logs, in the test folder.
  std::string WriteSource(const std::string& name = "movie.avi", size_t size = 500) {
    // The content follows PatternBytes, so every offset holds a predictable byte and a piece cut
    // at the wrong offset would compare unequal.
    dir_.Write(name, PatternBytes(size));
    return dir_.path(name);
  }
  // Log loaded, source and target folder filled, the given rows of ListView1 in the plan.
  void PrepareRun(const std::vector<std::string>& rows, const std::vector<int>& planned,
                  const std::string& target = "out/") {
    // The order matters. Loading the log empties the plan. Setting the source suggests its own
    // folder as the target. So the target is set afterwards to win over that suggestion, and only
    // then are the rows selected and copied by SpeedButton1.
    LoadLog("movie.log", DivideLog("movie.avi", 500, rows));
    Edit("Edit7")->setText(QString::fromStdString(WriteSource()));
    Target()->setEditText(QString::fromStdString(dir_.path(target)));
    Select("ListView1", planned);
    Click("SpeedButton1");
  }
  // Returns the texts in the order the boxes were shown. Unlike a take, it leaves dialogs_.boxes
  // in place.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.boxes) texts.push_back(box.text);
    return texts;
  }

  // Byte i is (i * 131 + 7) % 251: i = 0 gives 7, i = 1 gives 138, i = 2 gives 269 % 251 = 18. The
  // pattern repeats every 251 bytes, and 100 is not a multiple of 251, so pieces taken at
  // different offsets differ.
  static std::string PatternBytes(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
  }
};

// Checks the exact geometry of every field and button, and the texts of the line edits and push
// buttons.
TEST_F(ReSplitTabTest, FormHasEveryControlInPlace) {
  OpenTab();
  struct Control {
    const char* name;
    QRect geometry;
    const char* text;
  };
  // A nullptr text marks a control whose text is not checked. The loop below only compares text
  // for QLineEdit and QPushButton, and the QToolButton SpeedButtons are neither.
  const Control controls[] = {
      {"Edit6", {151, 20, 233, 20}, ""},
      {"Button7", {399, 18, 75, 25}, "参照"},
      {"Edit7", {151, 52, 233, 20}, ""},
      {"Button15", {399, 50, 75, 25}, "参照"},
      {"ComboBox6", {151, 84, 233, 20}, nullptr},
      {"Button12", {399, 82, 75, 25}, "参照"},
      {"Edit12", {151, 116, 233, 20}, ""},
      {"Button18", {399, 114, 75, 25}, "参照"},
      {"ListView1", {37, 152, 210, 201}, nullptr},
      {"SpeedButton1", {250, 218, 26, 25}, nullptr},
      {"SpeedButton2", {250, 275, 26, 25}, nullptr},
      {"ListView2", {278, 152, 210, 201}, nullptr},
      {"Button8", {413, 368, 75, 25}, "再分割開始"},
  };
  for (const Control& c : controls) {
    QWidget* widget = Find<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_EQ(Text(edit->text()), c.text) << c.name;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(Text(button->text()), c.text) << c.name;
    }
  }
  const std::pair<const char*, const char*> labels[] = {{"Label9", "ログファイル"},
                                                        {"Label14", "再分割ファイル"},
                                                        {"Label15", "分割先"},
                                                        {"Label11", "不足リスト"}};
  for (const auto& [name, caption] : labels) EXPECT_EQ(Text(Find<QLabel>(name)->text()), caption);
  EXPECT_EQ(Find<QLabel>("Label9")->pos(), QPoint(47, 24));
  EXPECT_EQ(Find<QLabel>("Label11")->pos(), QPoint(49, 120));
  // Without a Path.ini the target history starts empty, but a folder can still be typed.
  EXPECT_TRUE(Target()->isEditable());
  EXPECT_EQ(Target()->count(), 0);
  EXPECT_FALSE(Find<QToolButton>("SpeedButton1")->icon().isNull());
  EXPECT_FALSE(Find<QToolButton>("SpeedButton2")->icon().isNull());

  const std::pair<const char*, const char*> lists[] = {{"ListView1", "分割ファイル"},
                                                       {"ListView2", "再分割ファイル"}};
  // Both lists share one layout. Column 2 holds the row details and stays hidden, while columns 0
  // and 1 show the piece name and the changed name.
  for (const auto& [name, first_caption] : lists) {
    QTreeWidget* list = List(name);
    ASSERT_EQ(list->columnCount(), 3) << name;
    EXPECT_EQ(Text(list->headerItem()->text(0)), first_caption);
    EXPECT_EQ(Text(list->headerItem()->text(1)), "変更後");
    EXPECT_EQ(Text(list->headerItem()->text(2)), "詳細");
    EXPECT_TRUE(list->isColumnHidden(2)) << name;
    EXPECT_FALSE(list->isColumnHidden(0));
    EXPECT_FALSE(list->isColumnHidden(1));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection) << name;
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows) << name;
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers) << name;
    EXPECT_FALSE(list->header()->sectionsClickable()) << name;
    EXPECT_FALSE(list->isSortingEnabled()) << name;  // the plan sorts itself by piece name
    EXPECT_EQ(list->topLevelItemCount(), 0) << name;
  }
}

TEST_F(ReSplitTabTest, ColumnWidthsAreFixedAtStartUpEvenWhenTheSettingsFailToLoad) {
  // Runs twice, first with valid settings and then with a DivSize.ini whose number is unreadable.
  // window_.reset() throws the old window away so OpenTab builds a fresh one that reads the files
  // again, and boxes are cleared so each pass counts only its own load error.
  for (const bool broken : {false, true}) {
    window_.reset();
    dialogs_.boxes.clear();
    if (broken) dir_.Write("DivSize.ini", "1O24\r\n");  // not a number: the load stops there
    OpenTab();
    EXPECT_EQ(dialogs_.boxes.size(), broken ? 1u : 0u);
    for (const char* name : {"ListView1", "ListView2"}) {
      // The two visible columns share the width; the first one is fixed.
      QHeaderView* header = List(name)->header();
      // The list is 210 wide: (210 - 24) / 2 = 93 for each visible column, whether or not the
      // settings loaded.
      EXPECT_EQ(header->sectionSize(0), (210 - 24) / 2) << name << broken;
      EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed) << name << broken;
    }
  }
}

TEST_F(ReSplitTabTest, LoadingARenamedSetFillsTheLogAndTheFirstList) {
  TReSplitTab& tab = OpenTab();
  Target()->setEditText(QString::fromStdString(dir_.path("not/yet/")));
  EXPECT_EQ(Text(window_->StatusPanelText(1)), "TargetDriveFree : ??? Bytes");
  LoadLog("movie.log", DivideLog("movie.avi", 500, kRenamedRows, "00ff", true));
  // Panel 1 is refreshed for the target folder after the load.
  EXPECT_TRUE(IsFreeSpaceText(window_->StatusPanelText(1))) << Text(window_->StatusPanelText(1));

  // "_cp" comes from cp932_literal.h. The [FileCRC] text "00ff" is read as hex, so 255 is
  // expected.
  EXPECT_EQ(tab.LogInfo().FileName, "movie.avi"_cp);
  EXPECT_EQ(tab.LogInfo().FileSize, 500);
  EXPECT_EQ(tab.LogInfo().FileCRC, 0x00FF);
  EXPECT_EQ(tab.LogInfo().Question, Cp932String(kQuestion));
  EXPECT_EQ(tab.LogInfo().Answer, Cp932String(kAnswer));
  QTreeWidget* list1 = List("ListView1");
  EXPECT_EQ(Column(list1, 0), (std::vector<std::string>{"movie.000", "movie.001", "movie.002",
                                                        "movie.003", "movie.004"}));
  EXPECT_EQ(Column(list1, 1),
            (std::vector<std::string>{"k3f9.000", "q7x2.001", "a1b2.002", "x7q2.003", "z9z9.004"}));
  // Both names are readable in their columns: neither is cut.
  for (int column : {0, 1}) {
    // Every name plus an 8-pixel margin must fit in its column, measured with the list's own font.
    const QFontMetrics metrics(list1->font());
    for (int row = 0; row < list1->topLevelItemCount(); ++row) {
      EXPECT_LE(metrics.horizontalAdvance(list1->topLevelItem(row)->text(column)) + 8,
                list1->columnWidth(column))
          << column << " " << row;
    }
  }
  // Column 2 keeps number, offset and size without the names. In the plan, the same column starts
  // with both names, as CopyingRowsKeepsEachPieceOnceAndThePlanSorted shows.
  EXPECT_EQ(Column(list1, 2), (std::vector<std::string>{"1,0,100", "2,100,100", "3,200,100",
                                                        "4,300,100", "5,400,100"}));
  EXPECT_TRUE(dialogs_.boxes.empty());

  // A log without a question right after one with it: the question and the answer are gone,
  // and the plan of the earlier log is emptied.
  Select("ListView1", {0});
  Click("SpeedButton1");
  ASSERT_EQ(List("ListView2")->topLevelItemCount(), 1);
  // The plan holds one row at this point, so the check after the load shows that loading a new log
  // empties it.
  LoadLog("plain.log", DivideLog("other.avi", 300, {"other.000,1,0,300"}));
  EXPECT_EQ(tab.LogInfo().FileName, "other.avi"_cp);
  EXPECT_TRUE(tab.LogInfo().Question.empty());
  EXPECT_TRUE(tab.LogInfo().Answer.empty());
  EXPECT_EQ(Column(list1, 0), std::vector<std::string>{"other.000"});
  // A row without " > " shows "-" as its changed name.
  EXPECT_EQ(Column(list1, 1), std::vector<std::string>{"-"});
  EXPECT_EQ(List("ListView2")->topLevelItemCount(), 0);
}

// An escape byte is shown as U+241B and a bell as U+2407, in the piece-name column and the
// changed-name column alike.
TEST_F(ReSplitTabTest, ControlCharactersOfALogsNamesAreShownAsPictures) {
  OpenTab();
  // A log from someone else: names with an escape sequence and a bell.
  LoadLog("movie.log",
          DivideLog("movie.avi", 200, {"m\x1b[2J.000 > k\x07.000,1,0,100", "movie.001,2,100,100"}));
  QTreeWidget* list1 = List("ListView1");
  EXPECT_EQ(Column(list1, 0), (std::vector<std::string>{"m\u241B[2J.000", "movie.001"}));
  EXPECT_EQ(Column(list1, 1), (std::vector<std::string>{"k\u2407.000", "-"}));
}

TEST_F(ReSplitTabTest, APathWithoutAFileKeepsTheLogAndAWrongFirstLineEmptiesIt) {
  TReSplitTab& tab = OpenTab();
  LoadLog("movie.log", DivideLog("movie.avi", 500, kPlainRows));
  Select("ListView1", {1});
  Click("SpeedButton1");

  // Typing towards another path: no file there, nothing changes.
  Edit("Edit6")->setText(QString::fromStdString(dir_.path("mov")));
  // A path that names no file leaves the lists, the plan and LogInfo as they were.
  EXPECT_EQ(List("ListView1")->topLevelItemCount(), 5);
  EXPECT_EQ(List("ListView2")->topLevelItemCount(), 1);
  EXPECT_EQ(tab.LogInfo().FileSize, 500);

  // A first line with a trailing blank is not a divide log: both lists and the log emptied,
  // without a message.
  std::string not_a_log = DivideLog("movie.avi", 500, kPlainRows);
  // Puts a blank before the first CR LF, so the first line reads "DivideLog for Vornadel " and the
  // file is no longer taken for a divide log.
  not_a_log.insert(not_a_log.find("\r\n"), " ");
  LoadLog("blank.log", not_a_log);
  EXPECT_EQ(List("ListView1")->topLevelItemCount(), 0);
  EXPECT_EQ(List("ListView2")->topLevelItemCount(), 0);
  EXPECT_TRUE(tab.LogInfo().FileName.empty());
  EXPECT_EQ(tab.LogInfo().FileSize, 0);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// The second [FileSize] comes after [FileCRC]. The parse reports the bad text in quotes under the
// application title, and keeps the rows and CRC it read before it.
TEST_F(ReSplitTabTest, ABadNumberIsReportedAndTheRowsBeforeItStay) {
  TReSplitTab& tab = OpenTab();
  std::string log = DivideLog("movie.avi", 500, kPlainRows);
  log += "[FileSize]\r\nfive\r\n";
  LoadLog("bad.log", log);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, kApplicationTitle);
  EXPECT_NE(dialogs_.boxes[0].text.find("'five'"), std::string::npos);
  EXPECT_EQ(List("ListView1")->topLevelItemCount(), 5);
  EXPECT_EQ(tab.LogInfo().FileCRC, 0x1A2B);
}

TEST_F(ReSplitTabTest, CopyingRowsKeepsEachPieceOnceAndThePlanSorted) {
  OpenTab();
  LoadLog("movie.log", DivideLog("movie.avi", 500, kRenamedRows));
  QTreeWidget* list1 = List("ListView1");
  QTreeWidget* list2 = List("ListView2");

  // Rows 3 and 5 copied twice: each once.
  Select("ListView1", {2, 4});
  // The same selection is copied twice. The plan still holds each piece once.
  Click("SpeedButton1");
  Click("SpeedButton1");
  EXPECT_EQ(Column(list2, 0), (std::vector<std::string>{"movie.002", "movie.004"}));
  EXPECT_EQ(Column(list2, 1), (std::vector<std::string>{"a1b2.002", "z9z9.004"}));
  // In the plan, column 2 is "piece,changed name,number,offset,size".
  EXPECT_EQ(Column(list2, 2), (std::vector<std::string>{"movie.002,a1b2.002,3,200,100",
                                                        "movie.004,z9z9.004,5,400,100"}));
  // ListView1 keeps its rows and its selection.
  EXPECT_EQ(list1->topLevelItemCount(), 5);
  EXPECT_EQ(SelectedRows(list1), (std::vector<int>{2, 4}));

  // Copied in the order 5, then 2: shown as 2, 5 (loading the log empties the plan).
  LoadLog("movie.log", DivideLog("movie.avi", 500, kRenamedRows));
  // Row 4 goes in first and row 1 second. The plan still shows them sorted by piece name.
  Select("ListView1", {4});
  Click("SpeedButton1");
  list1->clearSelection();
  Select("ListView1", {1});
  Click("SpeedButton1");
  EXPECT_EQ(Column(list2, 0), (std::vector<std::string>{"movie.001", "movie.004"}));

  // A selected row of the plan stays selected when a row is sorted in before it.
  Select("ListView2", {0});
  list1->clearSelection();
  Select("ListView1", {0});
  // movie.001 was selected at plan row 0. When movie.000 is sorted in before it, the selection
  // follows it to row 1.
  Click("SpeedButton1");
  EXPECT_EQ(Column(list2, 0), (std::vector<std::string>{"movie.000", "movie.001", "movie.004"}));
  EXPECT_EQ(SelectedRows(list2), std::vector<int>{1});

  // Removing the selected rows of the plan.
  Click("SpeedButton2");
  // Only the selected plan row goes. ListView1 keeps all five rows.
  EXPECT_EQ(Column(list2, 0), (std::vector<std::string>{"movie.000", "movie.004"}));
  EXPECT_EQ(list1->topLevelItemCount(), 5);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// The window must be shown and active so that QTest::keyClick reaches the focused list.
TEST_F(ReSplitTabTest, KeysOfTheTwoLists) {
  OpenTab();
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  struct Case {
    const char* list;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> selected_after;  // in that list
    std::vector<std::string> plan_after;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  // Before each case: row 2 of ListView1 selected, rows 1 and 4 in the plan, row 1 of the plan
  // (movie.004) selected.
  const Case cases[] = {
      {"ListView1", Qt::Key_A, ctrl, {0, 1, 2, 3, 4}, {"movie.001", "movie.004"}},
      {"ListView1", Qt::Key_A, ctrl | Qt::ShiftModifier, {2}, {"movie.001", "movie.004"}},
      {"ListView1", Qt::Key_A, ctrl | Qt::AltModifier, {2}, {"movie.001", "movie.004"}},
      {"ListView1", Qt::Key_A, ctrl | Qt::MetaModifier, {2}, {"movie.001", "movie.004"}},
      {"ListView1", Qt::Key_Return, none, {2}, {"movie.001", "movie.002", "movie.004"}},
      {"ListView1",
       Qt::Key_Enter,
       Qt::KeypadModifier,
       {2},
       {"movie.001", "movie.002", "movie.004"}},
      {"ListView1", Qt::Key_Delete, none, {2}, {"movie.001", "movie.004"}},
      {"ListView2", Qt::Key_A, ctrl, {0, 1}, {"movie.001", "movie.004"}},
      {"ListView2", Qt::Key_A, ctrl | Qt::ShiftModifier, {1}, {"movie.001", "movie.004"}},
      {"ListView2", Qt::Key_Delete, none, {}, {"movie.001"}},
      {"ListView2", Qt::Key_Return, none, {1}, {"movie.001", "movie.004"}},
  };
  // Ctrl+A selects every row only when Ctrl is the sole modifier. In ListView1, Return and keypad
  // Enter copy the selection into the plan and Delete does nothing. In ListView2, Delete removes
  // the selected rows and Return does nothing.
  for (const Case& c : cases) {
    // Reloading the log empties the plan, so every case starts from the same state: rows 1 and 4
    // in the plan, row 2 of ListView1 and plan row 1 selected.
    LoadLog("movie.log", DivideLog("movie.avi", 500, kPlainRows));
    Select("ListView1", {1, 4});
    Click("SpeedButton1");
    List("ListView1")->clearSelection();
    Select("ListView1", {2});
    Select("ListView2", {1});
    // Keys reach the list that has the focus.
    List(c.list)->setFocus();
    // The key goes to the focused widget, so focus is confirmed before the click.
    ASSERT_TRUE(List(c.list)->hasFocus());
    QTest::keyClick(List(c.list), c.key, c.modifiers);
    EXPECT_EQ(SelectedRows(List(c.list)), c.selected_after) << c.list << " " << c.key;
    EXPECT_EQ(Column(List("ListView2"), 0), c.plan_after) << c.list << " " << c.key;
    EXPECT_TRUE(dialogs_.boxes.empty()) << c.list << " " << c.key;
  }
}

// Matching uses the changed names and is case-sensitive: q7x2.001 and x7q2.003 select rows 1 and
// 3, while MOVIE.004 matches neither movie.004 nor z9z9.004. The row chosen by hand stays
// selected, because a list adds to the selection.
TEST_F(ReSplitTabTest, AMissingListSelectsRowsByPieceOrChangedName) {
  OpenTab();
  LoadLog("movie.log", DivideLog("movie.avi", 500, kRenamedRows));
  Select("ListView1", {0});  // chosen by hand before

  // An error list as the Restore tab saves it, naming two pieces by their changed names and
  // one in other case (which selects nothing).
  std::vector<std::string> details = {"フォルダ : " + dir_.folder(), "ファイル名 : movie.avi"};
  AppendErrorListBlock(details);
  // Both the missing mark and the CRC mark select their piece.
  details.push_back(std::string("q7x2.001") + kMarkMissing);
  details.push_back(std::string("x7q2.003") + kMarkCrc);
  details.push_back(std::string("MOVIE.004") + kMarkMissing);
  SaveErrorList(dir_.path("movie.err"), details);
  Edit("Edit12")->setText(QString::fromStdString(dir_.path("movie.err")));
  EXPECT_EQ(SelectedRows(List("ListView1")), (std::vector<int>{0, 1, 3}));

  // A second list by piece name and range adds to the selection; the plan is not touched.
  dir_.Write("more.txt", "http://example.org/dl/movie.002\r\n");
  // A line that is a URL ending in the piece name selects that piece's row (row 2). The earlier
  // selection stays.
  Edit("Edit12")->setText(QString::fromStdString(dir_.path("more.txt")));
  EXPECT_EQ(SelectedRows(List("ListView1")), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(List("ListView2")->topLevelItemCount(), 0);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// Without a loaded log there are no rows to match. The list is refused with one warning and the
// field is cleared.
TEST_F(ReSplitTabTest, AMissingListBeforeALogIsRefusedOnceAndTheFieldEmptied) {
  OpenTab();
  dir_.Write("movie.err", "movie.001\r\n");
  Edit("Edit12")->setText(QString::fromStdString(dir_.path("movie.err")));
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
  EXPECT_EQ(dialogs_.boxes[0].text, "ログファイルを読込んでから指定してください");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Warning);
  EXPECT_TRUE(Edit("Edit12")->text().isEmpty());
}

// Each refusal of the start button, in the order of the checks: the case makes its own check
// fail while every earlier one passes. Every refusal is one box and writes nothing.
TEST_F(ReSplitTabTest, StartRefusesInOrderAndWritesNothing) {
  // PrepareRun makes every check pass, then spoil breaks exactly one. The answers feed the Yes/No
  // box of the case, and No stops the run.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    BoxRequest box;
    std::deque<bool> answers;
  };
  // The expected refusal: caption "エラー", the given text, a warning icon and only an OK button.
  const auto error = [](const char* text) {
    return BoxRequest{"エラー", text, BoxIcon::Warning, MessageButtons::Ok};
  };
  // The cases follow the order of the checks. Each spoil leaves every earlier check passing, so
  // the box that appears shows which check comes first.
  const Case cases[] = {
      {"no log path", [this] { Edit("Edit6")->clear(); }, error("入力項目が足りません"), {}},
      {"no source path", [this] { Edit("Edit7")->clear(); }, error("入力項目が足りません"), {}},
      {"no target",
       [this] { Target()->setEditText(QString()); },
       error("入力項目が足りません"),
       {}},
      {"source missing",
       [this] { fs::remove(dir_.path("movie.avi")); },
       error("指定された再分割ファイルは存在しません"),
       {}},
      {"empty plan",
       [this] {
         // Removing every row empties the plan while the fields stay filled.
         List("ListView2")->selectAll();
         Click("SpeedButton2");
       },
       error("再分割するファイルを選択してください"),
       {}},
      {"size differs (no name question)",
       [this] {
         // 501 bytes against the log's 500. The name differs too, but only the size refusal
         // appears, so the size is checked before the name.
         dir_.Write("other.avi", PatternBytes(501));
         Edit("Edit7")->setText(QString::fromStdString(dir_.path("other.avi")));
       },
       error("以前のファイルとファイルサイズが異なります"),
       {}},
      {"name differs, answered No",
       [this] {
         // Same size, different name. This gives the name question, answered No.
         dir_.Write("other.avi", PatternBytes(500));
         Edit("Edit7")->setText(QString::fromStdString(dir_.path("other.avi")));
         // Setting Edit7 suggests the source's folder as the target, so the target is set back to
         // out/.
         Target()->setEditText(QString::fromStdString(dir_.path("out/")));
       },
       {"警告", "以前の元ファイルとファイル名が違います。続けますか？", BoxIcon::Warning,
        MessageButtons::YesNo},
       {false}},
      {"folder cannot be made",
       [this] {
         // A regular file named "file" blocks creating file/out/.
         dir_.Write("file", "x");
         Target()->setEditText(QString::fromStdString(dir_.path("file/out/")));
       },
       error("指定したフォルダを作ることができません"),
       {}},
      {"too little space",
       [this] {
         Setting("CheckBox4", true);
         // The plan holds 200 payload bytes (rows 1 and 3, 100 each), and 199 free is below that,
         // so the run is refused outright.
         Tab().FreeSpaceOf = [](const std::string&) { return int64_t{199}; };
       },
       error("残り容量が足りません"),
       {}},
      {"space cannot be measured",
       [this] {
         Setting("CheckBox4", true);
         // -1 stands for a volume that could not be measured. It is refused like too little space.
         Tab().FreeSpaceOf = [](const std::string&) { return int64_t{-1}; };
       },
       error("残り容量が足りません"),
       {}},
      {"space may run short, answered No",
       [this] {
         Setting("CheckBox4", true);
         // 219 lies between 200 and 220 (200 × 1.1), so the run only asks before going on.
         Tab().FreeSpaceOf = [](const std::string&) { return int64_t{219}; };
       },
       {"確認", "容量が足らなくなる恐れがあります。続けますか？", BoxIcon::Question,
        MessageButtons::YesNo},
       {false}},
  };
  // Each case gets a fresh window and an empty out folder. CheckBox13 is on, so any run that went
  // through would add a finish notice, and a single box proves the refusal.
  for (const Case& c : cases) {
    window_.reset();
    fs::remove_all(dir_.path("out"));
    OpenTab();
    Setting("CheckBox13", true);
    PrepareRun(kPlainRows, {1, 3});  // 200 payload bytes
    ASSERT_EQ(List("ListView2")->topLevelItemCount(), 2);
    c.spoil();
    // Clearing here counts only the boxes the start button shows.
    dialogs_.boxes.clear();
    dialogs_.box_answers = c.answers;
    Click("Button8");
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(dialogs_.boxes[0].caption, c.box.caption) << c.what;
    EXPECT_EQ(dialogs_.boxes[0].text, c.box.text) << c.what;
    EXPECT_EQ(dialogs_.boxes[0].icon, c.box.icon) << c.what;
    EXPECT_EQ(dialogs_.boxes[0].buttons, c.box.buttons) << c.what;
    EXPECT_FALSE(dir_.Exists("out/movie.001")) << c.what;
    EXPECT_FALSE(dir_.Exists("out/movie.crc")) << c.what;
    EXPECT_TRUE(window_->PageControl1()->isEnabled()) << c.what;
    EXPECT_FALSE(window_->OperationRunning()) << c.what;
    // An empty target history also shows that no run took place.
    EXPECT_EQ(Target()->count(), 0) << c.what;  // the history is only written by a run
  }
}

TEST_F(ReSplitTabTest, EnoughSpaceAndAnAnsweredQuestionLetTheRunGoOn) {
  struct Case {
    int64_t free;
    bool name_differs;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {220, false, {"再分割が終了しました"}},  // 200 × 1.1: no question
      {200, false, {"容量が足らなくなる恐れがあります。続けますか？", "再分割が終了しました"}},
      {1000,
       true,
       {"以前の元ファイルとファイル名が違います。続けますか？", "再分割が終了しました"}},
  };
  for (const Case& c : cases) {
    window_.reset();
    fs::remove_all(dir_.path("out"));
    OpenTab();
    Setting("CheckBox13", true);
    Setting("CheckBox4", true);
    // The lambda keeps a reference to the case. The cases array outlives every window made in the
    // loop.
    Tab().FreeSpaceOf = [&c](const std::string&) { return c.free; };
    PrepareRun(kPlainRows, {1, 3});
    if (c.name_differs) {
      // The file is renamed, so the name no longer matches the log's movie.avi while the size
      // stays at 500.
      fs::rename(dir_.path("movie.avi"), dir_.path("renamed.avi"));
      Edit("Edit7")->setText(QString::fromStdString(dir_.path("renamed.avi")));
      // Changing Edit7 suggested the source folder, so the target is set back to out/.
      Target()->setEditText(QString::fromStdString(dir_.path("out/")));
    }
    dialogs_.boxes.clear();
    // One Yes for whichever question comes up. The 220 case asks nothing, so it does not use it.
    dialogs_.box_answers = {true};
    Click("Button8");
    EXPECT_EQ(BoxTexts(), c.boxes) << c.free;
    // The last box is always the finish notice, with caption "情報".
    EXPECT_EQ(dialogs_.boxes.back().caption, "情報");
    EXPECT_TRUE(dir_.Exists("out/movie.001")) << c.free;
    EXPECT_TRUE(dir_.Exists("out/movie.003")) << c.free;
  }
}

TEST_F(ReSplitTabTest, ATargetWithoutSeparatorIsShownWithItAndCreatedWithItsParents) {
  OpenTab();
  PrepareRun(kPlainRows, {0});
  const std::string target = dir_.path("new/deeper");
  Target()->setEditText(QString::fromStdString(target));
  // CheckBox13 is off here, so a successful run shows no box.
  Click("Button8");
  EXPECT_TRUE(dialogs_.boxes.empty());  // CheckBox13 is off: no notice
  // A run adds the missing separator to the target text. It also creates new/ and new/deeper/.
  EXPECT_EQ(Text(Target()->currentText()), target + "/");
  EXPECT_TRUE(dir_.Exists("new/deeper/movie.000"));
  // The folder heads the history, which "Path.ini" keeps.
  ASSERT_EQ(Target()->count(), 1);
  EXPECT_EQ(Text(Target()->itemText(0)), target + "/");
  window_->close();
  // The history is written to Path.ini under [ReDivTarget] when the window closes.
  EXPECT_NE(dir_.Read("Path.ini").find("[ReDivTarget]\r\n" + target + "/\r\n"), std::string::npos);
}

TEST_F(ReSplitTabTest, AnEngineRefusalIsTheOnlyMessage) {
  OpenTab();
  Setting("CheckBox13", true);
  // A changed name that is the source itself, re-made into the source's folder.
  const std::vector<std::string> rows = {"movie.000,1,0,250", "movie.001 > movie.avi,2,250,250"};
  LoadLog("movie.log", DivideLog("movie.avi", 500, rows));
  const std::string source = WriteSource();
  Edit("Edit7")->setText(QString::fromStdString(source));
  Target()->setEditText(QString::fromStdString(dir_.folder()));
  Select("ListView1", {1});
  Click("SpeedButton1");
  Click("Button8");
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
  EXPECT_NE(dialogs_.boxes[0].text.find("元ファイルと同じファイル"), std::string::npos);
  // The engine's refusal leaves the source bytes untouched.
  EXPECT_EQ(dir_.Read("movie.avi"), PatternBytes(500));
}

// A split made with the core, some pieces deleted, re-made through the tab: equal to the
// split's pieces byte for byte.
TEST_F(ReSplitTabTest, RemadePiecesEqualTheSplitsByteForByte) {
  // first_suffix picks numbered or lettered piece names. A non-zero rename_length gives the pieces
  // changed names, and with_question adds the question block to the log.
  struct Case {
    const char* what;
    std::string first_suffix;
    uint8_t rename_length;
    bool with_question;
  };
  const Case cases[] = {
      {"numbers", "000", 0, false},
      {"letters", "aaa", 0, false},
      {"renamed", "000", 4, false},
      {"with a question", "000", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window, no old boxes and an empty set folder for each case.
    window_.reset();
    dialogs_.boxes.clear();
    fs::remove_all(dir_.path("set"));
    const std::string set_folder = dir_.path("set") + "/";
    dir_.Write("movie.avi", PatternBytes(9000));

    SplitParams split;
    split.source_path = dir_.path("movie.avi");
    split.target_folder = set_folder;
    split.base = "movie";
    split.first_suffix = c.first_suffix;
    // A 9000-byte source with pieces of at most 2047 bytes needs at least 9000 / 2047 ≈ 4.4, that
    // is 5 pieces, which the assert below relies on.
    split.size_bound_a = 1024;
    split.size_bound_b = 2047;
    split.rename_length = c.rename_length;
    if (c.with_question) {
      split.question = Cp932String(kQuestion);
      split.answer = Cp932String(kAnswer);
    }
    // The log lands beside the pieces, where Edit6 later reads set/movie.log.
    split.log_folder = set_folder;
    // The split writes no CRC32 list, so the movie.crc read at the end can only come from the
    // re-split.
    split.crc32_list_mode = Crc32ListMode::kNever;
    split.random = MakeSeededRandom(11);
    NullProgress progress;
    ScriptedMessages messages;
    // NullProgress drops the progress reports and ScriptedMessages answers the split's questions.
    // A result of 0 is required before the tab is used.
    const SplitResult made = SplitFile(split, progress, messages);
    ASSERT_EQ(made.result, 0);
    ASSERT_GE(made.names.size(), 5u);

    // The pieces are listed in piece order in the log; delete the first, a middle one and the
    // last, and keep their bytes.
    OpenTab();
    Edit("Edit6")->setText(QString::fromStdString(set_folder + "movie.log"));
    QTreeWidget* list1 = List("ListView1");
    const int count = list1->topLevelItemCount();
    // The log lists every piece the split made.
    ASSERT_EQ(count, static_cast<int>(made.names.size()));
    // The first piece, a middle one (row 2) and the last one are deleted.
    const std::vector<int> lost = {0, 2, count - 1};
    std::map<std::string, std::string> expected;
    std::string missing_list;
    for (const int row : lost) {
      const std::string changed = Text(list1->topLevelItem(row)->text(1));
      // A piece is on disk under its changed name, or under its piece name when column 1 shows
      // "-".
      const std::string name = changed != "-" ? changed : Text(list1->topLevelItem(row)->text(0));
      expected[name] = ReadWholeFile(set_folder + name);
      ASSERT_TRUE(fs::remove(set_folder + name));
      // The missing list is just the on-disk names, one per CR LF line.
      missing_list += name + "\r\n";
    }
    dir_.Write("missing.txt", missing_list);
    Edit("Edit12")->setText(QString::fromStdString(dir_.path("missing.txt")));
    // The list selects exactly the deleted rows, by changed name in the renamed case.
    EXPECT_EQ(SelectedRows(list1), lost);
    // Return copies the selected rows into the plan, just like SpeedButton1.
    QTest::keyClick(list1, Qt::Key_Return);
    Edit("Edit7")->setText(QString::fromStdString(dir_.path("movie.avi")));
    // The target is the set folder, so the re-made pieces take the places of the deleted ones.
    Target()->setEditText(QString::fromStdString(set_folder));
    Setting("CheckBox13", true);
    Click("Button8");

    // Only the finish notice appears: no space or name question interrupts the run.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"再分割が終了しました"});
    for (const auto& [name, bytes] : expected) {
      EXPECT_EQ(ReadWholeFile(set_folder + name), bytes) << name;
    }
    // The CRC32 list of the run names the re-made pieces.
    const std::string list = ReadWholeFile(set_folder + "movie.crc");
    for (const auto& [name, bytes] : expected) {
      EXPECT_NE(list.find(name), std::string::npos) << name;
    }
  }
}

// Whatever the piece names look like (movie.000, movie000.jpg, movie.aaa), the list is
// out/movie.crc.
TEST_F(ReSplitTabTest, TheCrc32ListIsNamedAfterTheSetsFirstPiece) {
  struct Case {
    std::vector<std::string> rows;
    const char* remade;
  };
  const Case cases[] = {
      {{"movie.000,1,0,250", "movie.001,2,250,250"}, "movie.001"},
      {{"movie000.jpg,1,0,250", "movie001.jpg,2,250,250"}, "movie001.jpg"},
      {{"movie.aaa,1,0,250", "movie.aab,2,250,250"}, "movie.aab"},
  };
  for (const Case& c : cases) {
    window_.reset();
    fs::remove_all(dir_.path("out"));
    OpenTab();
    PrepareRun(c.rows, {1});
    Click("Button8");
    EXPECT_TRUE(dialogs_.boxes.empty()) << c.remade;
    EXPECT_TRUE(dir_.Exists(std::string("out/") + c.remade)) << c.remade;
    // Only the piece of the plan, under the set's list name.
    const std::string list = dir_.Read("out/movie.crc");
    EXPECT_NE(list.find(c.remade), std::string::npos) << c.remade;
    // Only row 1 was re-made, so the first piece's name (the row text before its first comma) must
    // not appear in the list.
    EXPECT_EQ(list.find(c.rows[0].substr(0, c.rows[0].find(','))), std::string::npos);
  }
}

TEST_F(ReSplitTabTest, DisguisedPiecesTakeTheirImagesFromTheCamouflageFolder) {
  // The page is opened first so that the folder exists before the images are written.
  OpenTab();  // creates "camouflage" in the start folder
  const std::string image = "\xFF\xD8\xFF\xE0 picture bytes";
  dir_.Write("camouflage/a.jpg", image);
  dir_.Write("camouflage/b.png", "not for .jpg pieces");
  PrepareRun({"movie000.jpg,1,0,250", "movie001.jpg,2,250,250"}, {1});
  Click("Button8");
  EXPECT_TRUE(dialogs_.boxes.empty());
  const std::string piece = dir_.Read("out/movie001.jpg");
  // Only the leading bytes are compared: the piece begins with the contents of a.jpg, and b.png is
  // not picked for a .jpg piece.
  EXPECT_EQ(piece.substr(0, image.size()), image);
}

TEST_F(ReSplitTabTest, SourceFieldSetsPanelZeroAndSuggestsTheTarget) {
  TReSplitTab& tab = OpenTab();
  (void)tab;
  const std::string source = WriteSource("movie.avi", 1234);
  Edit("Edit7")->setText(QString::fromStdString(source));
  // Panel 0 shows the source size with thousands separators: 1234 becomes "1,234".
  EXPECT_EQ(Text(window_->StatusPanelText(0)), "SourceFileSize : 1,234 Bytes");
  EXPECT_EQ(Text(Target()->currentText()), dir_.folder());

  Edit("Edit7")->setText(QString::fromStdString(dir_.path("nothing/here.avi")));
  EXPECT_EQ(Text(window_->StatusPanelText(0)), "SourceFileSize : ???");
  EXPECT_EQ(Text(Target()->currentText()), dir_.path("nothing") + "/");

  // With a default split folder, that folder (with its separator) is suggested.
  ShowTab(kSettingsTabIndex);
  Setting("CheckBox6", true);
  // The default folder is typed without a separator. The suggestion below shows it gained one.
  Edit("Edit4")->setText("/data/split");
  ShowTab(kReSplitTabIndex);
  Edit("Edit7")->setText(QString::fromStdString(source));
  EXPECT_EQ(Text(Target()->currentText()), "/data/split/");

  // A text without a folder leaves the target as it is.
  Setting("CheckBox6", false);
  // A bare file name has no folder part, so the target keeps its text even with CheckBox6 off.
  Edit("Edit7")->setText("movie.avi");
  EXPECT_EQ(Text(Target()->currentText()), "/data/split/");
}

TEST_F(ReSplitTabTest, ShowingTheTabSetsThePanelsAndMovesTheDropTargets) {
  OpenTab();
  const std::string source = WriteSource("movie.avi", 2048);
  Edit("Edit7")->setText(QString::fromStdString(source));
  Target()->setEditText(QString::fromStdString(dir_.path("missing/deeper/")));
  // Switching away and back runs the page's show step again.
  ShowTab(0);
  ShowTab(kReSplitTabIndex);
  EXPECT_EQ(Text(window_->StatusPanelText(0)), "SourceFileSize : 2,048 Bytes");
  EXPECT_TRUE(IsFreeSpaceText(window_->StatusPanelText(1))) << Text(window_->StatusPanelText(1));
  const char* fields[] = {"Edit6", "Edit7", "ComboBox6", "Edit12"};
  // Drop targets 1 to 4 are Edit6, Edit7, ComboBox6 and Edit12, in that order. Each is tagged with
  // the re-split tab and accepts drops.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(window_->DropDst(i + 1).Tag, kReSplitTab);
    EXPECT_EQ(window_->DropDst(i + 1).Control(), Find<QWidget>(fields[i])) << fields[i];
    EXPECT_TRUE(window_->DropDst(i + 1).AcceptDrop());
  }
}

TEST_F(ReSplitTabTest, DropsFillTheFields) {
  OpenTab();
  dir_.Write("movie.log", DivideLog("movie.avi", 500, kPlainRows));
  const std::string source = WriteSource();
  fs::create_directory(dir_.path("folder"));

  window_->DropDstFileDrop(2, {QString::fromStdString(dir_.path("folder"))});
  EXPECT_TRUE(Edit("Edit7")->text().isEmpty());  // a folder on a file field: nothing
  // Target 1 gets two items and loads only the first, the log.
  window_->DropDstFileDrop(
      1, {QString::fromStdString(dir_.path("movie.log")), QString::fromStdString(source)});
  EXPECT_EQ(List("ListView1")->topLevelItemCount(), 5);  // the first item only, loaded
  // A file dropped on the target takes the file's folder. A folder dropped there is taken as it
  // is, with a separator added.
  window_->DropDstFileDrop(3, {QString::fromStdString(source)});
  EXPECT_EQ(Text(Target()->currentText()), dir_.folder());
  window_->DropDstFileDrop(3, {QString::fromStdString(dir_.path("folder"))});
  EXPECT_EQ(Text(Target()->currentText()), dir_.path("folder") + "/");
  window_->DropDstFileDrop(2, {QString::fromStdString(source)});
  EXPECT_EQ(Text(Edit("Edit7")->text()), source);
  dir_.Write("missing.txt", "movie.003\r\n");
  // A list dropped on target 4 selects the rows it names.
  window_->DropDstFileDrop(4, {QString::fromStdString(dir_.path("missing.txt"))});
  EXPECT_EQ(SelectedRows(List("ListView1")), std::vector<int>{3});
}

TEST_F(ReSplitTabTest, BrowseButtons) {
  OpenTab();
  dir_.Write("movie.log", DivideLog("movie.avi", 500, kPlainRows));
  // The chosen path goes into Edit6, whose change handler loads it.
  dialogs_.open_answers = {dir_.path("movie.log")};
  Click("Button7");
  EXPECT_EQ(List("ListView1")->topLevelItemCount(), 5);  // the chosen log is loaded
  struct Case {
    const char* button;
    const char* field;
    const char* filter;
  };
  const Case cases[] = {
      {"Button7", "Edit6", "ログファイル(*.log)|*.log"},
      {"Button15", "Edit7", "すべてのファイル(*.*)|*.*"},
      {"Button18", "Edit12", "エラーリスト(*.txt,*.err)|*.txt;*.err"},
  };
  for (const Case& c : cases) {
    Edit(c.field)->setText(QString::fromStdString(dir_.path("sub/typed.txt")));
    // A nullopt answer cancels the dialog, so the field must keep its typed text.
    dialogs_.open_answers = {std::nullopt};
    Click(c.button);
    ASSERT_FALSE(dialogs_.open_requests.empty());
    // The dialog opens in the folder of the field's text, even though sub was never created, and
    // uses the "caption|pattern" filter of its field.
    EXPECT_EQ(dialogs_.open_requests.back().initial_folder, dir_.path("sub")) << c.button;
    EXPECT_EQ(dialogs_.open_requests.back().filter, c.filter) << c.button;
    EXPECT_EQ(Text(Edit(c.field)->text()), dir_.path("sub/typed.txt")) << c.button;  // cancel
  }

  // The folder chooser: cancel keeps the text; a choice gets its separator and panel 1.
  Target()->setEditText("/typed/");
  // The first answer cancels and the second chooses a folder that exists.
  dialogs_.folder_answers = {std::nullopt, dir_.path("chosen")};
  fs::create_directory(dir_.path("chosen"));
  Click("Button12");
  EXPECT_EQ(Text(Target()->currentText()), "/typed/");
  // Panel 1 is cleared so the check below proves the choice refreshed it.
  window_->SetStatusPanel(1, QString());
  Click("Button12");
  EXPECT_EQ(Text(Target()->currentText()), dir_.path("chosen") + "/");
  EXPECT_TRUE(IsFreeSpaceText(window_->StatusPanelText(1))) << Text(window_->StatusPanelText(1));
}

TEST_F(ReSplitTabTest, TheTargetHistoryComesFromPathIniAndGoesBack) {
  dir_.Write("Path.ini", "[ReDivTarget]\r\n/a/\r\n/b/\r\n");
  OpenTab();
  ASSERT_EQ(Target()->count(), 2);
  EXPECT_EQ(Text(Target()->itemText(0)), "/a/");
  EXPECT_EQ(Text(Target()->itemText(1)), "/b/");
  // CollectSettings reads the combo's entries in their shown order.
  Settings settings = window_->CollectSettings();
  EXPECT_EQ(settings.resplit_target.items, (std::vector<std::string>{"/a/", "/b/"}));
  settings.resplit_target.items = {"/c/"};
  settings.resplit_target.text = "/typed/";
  // ApplySettings replaces both the entries and the typed text.
  window_->ApplySettings(settings);
  EXPECT_EQ(window_->CollectSettings().resplit_target.items, std::vector<std::string>{"/c/"});
  EXPECT_EQ(window_->CollectSettings().resplit_target.text, "/typed/");
  window_->close();
  // On close the applied entries are written back under [ReDivTarget], and the next section is
  // [RestoreTarget].
  EXPECT_NE(dir_.Read("Path.ini").find("[ReDivTarget]\r\n/c/\r\n[RestoreTarget]"),
            std::string::npos);
}

}  // namespace
}  // namespace vornadel::testing
