// The split tab: its form, its settings, the start button's checks in their order, full splits
// that the restore turns back into the source, the question edges, camouflage choices, the
// free-space check, drops, browsing, the end-of-work notice and cancelling.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "common/free_space_check.h"
#include "common/fs_error.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/split/split_checks.h"
#include "engines/split/split_engine.h"
#include "format/piece_header.h"
#include "support/scripted_sinks.h"
#include "tabs/split_tab.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

std::string PatternBytes(size_t n, unsigned seed = 1) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

// The text a core refusal carries.
std::string ThrownText(const std::function<void()>& refuse) {
  try {
    refuse();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// The lines of a divide log (CR LF).
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = log.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(log.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The line after a section line of a divide log, or nullopt.
std::optional<std::string> LogValue(const std::string& log, const std::string& section) {
  const std::vector<std::string> lines = LogLines(log);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == section) return lines[i + 1];
  }
  return std::nullopt;
}

// Sends what the desktop shell sends when files are dropped on widget.
void SendDrop(QWidget* widget, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
}

// The helpers are public so that the rows of a table can reach them.
class SplitTabTest : public WindowTest {
 public:
  TempDir& dir() { return dir_; }
  ScriptedDialogs& dialogs() { return dialogs_; }
  QRadioButton* Radio(const char* name) { return Find<QRadioButton>(name); }
  TSplitTab& Tab() { return *static_cast<TSplitTab*>(window_->Tab(0)); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }
  QPlainTextEdit* Memo2() { return Find<QPlainTextEdit>("Memo2"); }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
  std::string Text(QLineEdit* edit) { return edit->text().toStdString(); }
  std::string Text(QComboBox* box) { return box->currentText().toStdString(); }
  std::string Panel(int panel) { return window_->StatusPanelText(panel).toStdString(); }
  std::string Out() { return dir_.folder() + "out/"; }

  // A source of size bytes in the start folder, split into out/ in pieces of 1 KB.
  std::string FillValid(size_t size = 3000, const std::string& name = "source.bin") {
    const std::string source = PatternBytes(size);
    dir_.Write(name, source);
    Edit("Edit1")->setText(QString::fromStdString(dir_.path(name)));
    Combo("ComboBox5")->setEditText(QString::fromStdString(Out()));
    Combo("ComboBox2")->setEditText("1");
    Combo("ComboBox3")->setEditText("1");
    return source;
  }
  void SetPassword(const QString& question, const QString& answer) {
    Check("CheckBox2")->setChecked(true);
    Memo2()->setPlainText(question);
    Edit("Edit2")->setText(answer);
  }
  // Restores the set whose first piece is first into restored/ with the core's restore.
  std::string Restore(const std::string& first, const std::optional<Cp932String>& answer,
                      ScriptedPrompt& prompt) {
    File piece = File::OpenRead(first);
    Header header;
    EXPECT_EQ(FindHeader(piece, header, header).status, kHeaderOk);
    piece.Close();
    RestoreParams params;
    params.parts = NamingPartsFromPath(first);
    params.target_folder = dir_.path("restored");
    fs::create_directories(params.target_folder);
    params.reference = header;
    prompt.answer = answer;
    RecordingProgress progress;
    ScriptedMessages messages;
    const RestoreResult result = RestoreFile(params, progress, messages, prompt);
    EXPECT_EQ(result.result(), 0) << (messages.shown.empty() ? "" : messages.shown[0].text);
    return ReadWholeFile(result.output_path);
  }
  // Every folder and every file with its content under the start folder.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.folder())) {
      const std::string path = entry.path().string();
      // A file by its size and a hash of its bytes, so that a difference reads briefly.
      const std::string bytes = entry.is_directory() ? std::string() : ReadWholeFile(path);
      entries[path] = entry.is_directory() ? "<folder>"
                                           : std::to_string(bytes.size()) + " bytes, hash " +
                                                 std::to_string(std::hash<std::string>()(bytes));
    }
    return entries;
  }
  std::vector<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder)) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
      }
    }
    return {names.begin(), names.end()};
  }
};

// --- The form ---

TEST_F(SplitTabTest, FormHoldsEveryControlWithItsPlaceCaptionAndInitialState) {
  Open();
  struct Row {
    const char* name;
    QRect place;  // width and height -1: a label that sizes itself
    const char* caption;
  };
  const Row rows[] = {
      {"Label1", {47, 24, -1, -1}, "分割元ファイル"},
      {"Edit1", {151, 20, 233, 20}, ""},
      {"Button1", {399, 18, 75, 25}, "参照"},
      {"Label2", {47, 56, -1, -1}, "分割先フォルダ"},
      {"ComboBox5", {151, 52, 233, 20}, nullptr},
      {"Button2", {399, 50, 75, 25}, "参照"},
      {"Label5", {47, 88, -1, -1}, "ファイル名"},
      {"Edit3", {151, 84, 137, 20}, ""},
      {"ComboBox4", {295, 84, 89, 20}, nullptr},
      {"Label6", {47, 120, -1, -1}, "拡張子（偽装）"},
      {"ComboBox1", {151, 116, 137, 20}, nullptr},
      {"Label3", {47, 152, -1, -1}, "分割サイズ（KB）"},
      {"ComboBox2", {151, 148, 137, 20}, nullptr},
      {"Label4", {306, 152, -1, -1}, "～"},
      {"ComboBox3", {338, 148, 137, 20}, nullptr},
      {"GroupBox3", {47, 176, 427, 73}, nullptr},
      {"CheckBox11", {14, -1, 138, 17}, "分割後ファイル名変更"},
      {"RadioButton3", {32, 20, 113, 17}, "ランダム文字列"},
      {"RadioButton4", {208, 19, 113, 17}, "単語"},
      {"Edit10", {48, 44, 97, 20}, ""},
      {"ComboBox8", {152, 44, 113, 20}, nullptr},
      {"Edit11", {271, 44, 97, 20}, ""},
      {"Label10", {376, 48, -1, -1}, ".000"},
      {"GroupBox4", {47, 256, 282, 137}, nullptr},
      {"CheckBox2", {14, 1, 123, 13}, "パスワードをかける"},
      {"Label17", {8, 29, -1, -1}, "問題"},
      {"Memo2", {40, 24, 233, 49}, nullptr},
      {"Label18", {8, 88, -1, -1}, "回答"},
      {"Edit2", {40, 85, 233, 20}, ""},
      {"CheckBox5", {40, 112, 97, 17}, "マスクをかける"},
      {"CheckBox10", {343, 262, 121, 17}, "分割ログのみ作成"},
      {"CheckBox14", {343, 290, 140, 17}, "リカバリファイル作成"},
      {"SpinEdit1", {361, 312, 70, 20}, nullptr},
      {"Button3", {413, 368, 75, 25}, "分割開始"},
  };
  for (const Row& row : rows) {
    QWidget* control = Find<QWidget>(row.name);
    ASSERT_NE(control, nullptr) << row.name;
    if (row.place.width() < 0) {
      EXPECT_EQ(control->pos(), row.place.topLeft()) << row.name;
    } else {
      EXPECT_EQ(control->geometry(), row.place) << row.name;
    }
    if (row.caption == nullptr) continue;
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(control)) caption = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) caption = edit->text();
    EXPECT_EQ(caption.toStdString(), row.caption) << row.name;
  }
  // Which group box holds what.
  for (const char* name :
       {"CheckBox11", "RadioButton3", "RadioButton4", "Edit10", "ComboBox8", "Edit11", "Label10"}) {
    EXPECT_EQ(Find<QWidget>(name)->parentWidget()->objectName().toStdString(), "GroupBox3");
  }
  for (const char* name : {"CheckBox2", "Label17", "Memo2", "Label18", "Edit2", "CheckBox5"}) {
    EXPECT_EQ(Find<QWidget>(name)->parentWidget()->objectName().toStdString(), "GroupBox4");
  }

  // Initial states.
  auto items = [](QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  };
  EXPECT_EQ(items(Combo("ComboBox4")), (std::vector<std::string>{"000～", "aaa～"}));
  EXPECT_EQ(Combo("ComboBox4")->currentIndex(), 0);
  EXPECT_EQ(items(Combo("ComboBox8")),
            (std::vector<std::string>{"4文字", "5文字", "6文字", "7文字", "8文字"}));
  EXPECT_EQ(Combo("ComboBox8")->currentIndex(), 0);
  EXPECT_FALSE(Combo("ComboBox4")->isEditable());
  EXPECT_FALSE(Combo("ComboBox8")->isEditable());
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox5"}) {
    EXPECT_TRUE(Combo(name)->isEditable()) << name;
  }
  EXPECT_EQ(items(Combo("ComboBox1")), std::vector<std::string>{""});
  EXPECT_TRUE(Find<QRadioButton>("RadioButton3")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RadioButton4")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RadioButton4")->isEnabled());
  for (const char* name : {"CheckBox2", "CheckBox5", "CheckBox10", "CheckBox11", "CheckBox14"}) {
    EXPECT_FALSE(Check(name)->isChecked()) << name;
  }
  // The recovery percentage: 1 … 100, 10 until chosen, usable only while CheckBox14 is on.
  QSpinBox* percent = Find<QSpinBox>("SpinEdit1");
  EXPECT_EQ(percent->value(), 10);
  EXPECT_EQ(percent->minimum(), 1);
  EXPECT_EQ(percent->maximum(), 100);
  EXPECT_FALSE(percent->isEnabled());
  Check("CheckBox14")->click();
  EXPECT_TRUE(percent->isEnabled());
  EXPECT_EQ(Edit("Edit2")->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(Memo2()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(Find<QGroupBox>("GroupBox3")->title().isEmpty());
  EXPECT_TRUE(Find<QGroupBox>("GroupBox4")->title().isEmpty());
}

// --- Settings ---

TEST_F(SplitTabTest, ListsHistoriesAndLastSizesComeFromTheFilesAndGoBackToPathIni) {
  dir_.Write("Extend.ini", ".bmp\r\n.jpg\r\n");
  dir_.Write("DivSize.ini", "1440\r\n1,048,576\r\n");
  dir_.Write("Vornadel.ini", "[Mask]\r\non\r\n");
  dir_.Write("Path.ini",
             "[DivideTarget]\r\n/data/a/\r\n/data/b/\r\n[LastMin]\r\n2,000\r\n"
             "[LastMax]\r\n1,000\r\n");
  Open();
  auto items = [](QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  };
  EXPECT_EQ(items(Combo("ComboBox1")), (std::vector<std::string>{"[non]", ".bmp", ".jpg"}));
  EXPECT_EQ(Text(Combo("ComboBox1")), "[non]");
  EXPECT_EQ(Find<QLabel>("Label10")->text().toStdString(), ".000");  // loading is no choice
  EXPECT_EQ(items(Combo("ComboBox2")), (std::vector<std::string>{"1,440", "1,048,576"}));
  EXPECT_EQ(items(Combo("ComboBox3")), (std::vector<std::string>{"1,440", "1,048,576"}));
  EXPECT_EQ(Text(Combo("ComboBox2")), "2,000");
  EXPECT_EQ(Text(Combo("ComboBox3")), "1,000");
  EXPECT_EQ(items(Combo("ComboBox5")), (std::vector<std::string>{"/data/a/", "/data/b/"}));
  EXPECT_EQ(Text(Combo("ComboBox5")), "");
  EXPECT_TRUE(Check("CheckBox5")->isChecked());  // "[Mask]" on
  EXPECT_EQ(Edit("Edit2")->echoMode(), QLineEdit::Password);

  // A split puts its folder at the head of the history; the sizes typed are the last sizes.
  FillValid();
  Combo("ComboBox2")->setEditText("1");
  Combo("ComboBox3")->setEditText("2");
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(items(Combo("ComboBox5")), (std::vector<std::string>{Out(), "/data/a/", "/data/b/"}));
  window_->show();
  window_->close();
  EXPECT_EQ(dir_.Read("Path.ini"),
            "[DivideTarget]\r\n" + Out() + "\r\n/data/a/\r\n/data/b/\r\n[ReDivTarget]\r\n" +
                "[RestoreTarget]\r\n[ReNameTarget]\r\n[DistributeTarget]\r\n[LastMin]\r\n1\r\n"
                "[LastMax]\r\n2\r\n");
}

TEST_F(SplitTabTest, EveryFieldOfTheTabSurvivesApplyAndCollect) {
  Open();
  Settings settings = window_->CollectSettings();
  settings.camouflage_extension = {{"[non]", ".gif"}, ".gif", 1};
  settings.split_min_size = {{"1,024", "4,096"}, "3,000", 0};  // a last size in the edit field
  settings.split_max_size = {{"1,024"}, "", -1};
  settings.split_target = {{"/x/", "/y/"}, "/typed/", -1};
  settings.split_mask_answer = true;
  settings.split_recovery_on = true;
  settings.split_recovery_percent = 55;
  window_->ApplySettings(settings);
  EXPECT_EQ(window_->CollectSettings(), settings);
  settings.split_mask_answer = false;
  settings.camouflage_extension = {{""}, "", -1};
  window_->ApplySettings(settings);
  EXPECT_EQ(window_->CollectSettings(), settings);
}

// --- The start button's checks ---

struct Refusal {
  const char* label;
  std::function<void(SplitTabTest&)> setup;
  std::string caption;
  std::string text;
  bool folder_made;  // the (empty) target folder exists afterwards
};

TEST_F(SplitTabTest, EachRefusalInItsOrderShowsItsMessageAndWritesNothing) {
  const std::string error = kCaptionError;
  const std::string report = kApplicationTitle;
  auto free_bytes = [](int64_t bytes) {
    return [bytes](SplitTabTest& t) {
      t.Check("CheckBox4")->setChecked(true);
      t.Tab().SetFreeSpaceSource([bytes](const std::string&) { return bytes; });
    };
  };
  const Refusal rows[] = {
      {"base empty", [](SplitTabTest& t) { t.Edit("Edit3")->clear(); }, error, kMissingInputText,
       false},
      {"source empty", [](SplitTabTest& t) { t.Edit("Edit1")->clear(); }, error, kMissingInputText,
       false},
      {"target empty", [](SplitTabTest& t) { t.Combo("ComboBox5")->setEditText(""); }, error,
       kMissingInputText, false},
      {"source missing",
       [](SplitTabTest& t) {
         t.Edit("Edit1")->setText(QString::fromStdString(t.dir().path("gone")));
       },
       error, kFileNotFoundText, false},
      {"source is a folder",
       [](SplitTabTest& t) {
         t.Edit("Edit1")->setText(QString::fromStdString(t.dir().path("camouflage")));
       },
       error, kFileNotFoundText, false},
      {"base with a backslash", [](SplitTabTest& t) { t.Edit("Edit3")->setText("a\\b"); }, error,
       ThrownText([] { RefusePathLikeName("a\\b"); }), false},
      {"base with a drive part", [](SplitTabTest& t) { t.Edit("Edit3")->setText("C:movie"); },
       error, ThrownText([] { RefusePathLikeName("C:movie"); }), false},
      {"base outside code page 932", [](SplitTabTest& t) { t.Edit("Edit3")->setText("café"); },
       error, ThrownText([] { Cp932FromUtf8OrThrow("café"); }), false},
      {"source name outside code page 932",
       [](SplitTabTest& t) {
         t.FillValid(3000, "café.bin");
         t.Edit("Edit3")->setText("cafe");
       },
       error, ThrownText([] { Cp932FromUtf8OrThrow("café.bin"); }), false},
      {"source name with a backslash",
       [](SplitTabTest& t) {
         t.FillValid(3000, "a\\b.bin");
         t.Edit("Edit3")->setText("ab");
       },
       error, ThrownText([] { RefusePathLikeName("a\\b.bin"); }), false},
      {"source name with an escape sequence",
       [](SplitTabTest& t) {
         t.FillValid(3000, "a\x1b[2Jb.bin");
         t.Edit("Edit3")->setText("ab");
       },
       error, "名前 'a\x1b[2Jb.bin' は使えません: " + std::string(kControlCharacterReason), false},
      {"base with a line break", [](SplitTabTest& t) { t.Edit("Edit3")->setText("a\nb"); }, error,
       "名前 'a␊b' は使えません: " + std::string(kControlCharacterReason), false},
      {"target folder cannot be made",
       [](SplitTabTest& t) {
         t.dir().Write("blocker", "x");
         t.Combo("ComboBox5")->setEditText(QString::fromStdString(t.dir().path("blocker/sub")));
       },
       error, kFolderNotMadeText, false},
      {"too little free space", free_bytes(2999), error, kNotEnoughSpaceText, true},
      {"free space unmeasurable", free_bytes(-1), error, kNotEnoughSpaceText, true},
      {"free space may run out, answered No",
       [free_bytes](SplitTabTest& t) {
         free_bytes(3299)(t);  // 3,000 × 1.1 = 3,300
         t.dialogs().box_answers.push_back(false);
       },
       kCaptionConfirmation, kSpaceMayRunShortText, true},
      {"password without a question", [](SplitTabTest& t) { t.SetPassword("", "a"); }, error,
       kQuestionMissingText, true},
      {"password without an answer", [](SplitTabTest& t) { t.SetPassword("q", ""); }, error,
       kQuestionMissingText, true},
      {"question of line breaks alone", [](SplitTabTest& t) { t.SetPassword("\n\n", "a"); }, error,
       kQuestionMissingText, true},
      {"question too long", [](SplitTabTest& t) { t.SetPassword(QString(256, QChar('q')), "a"); },
       error, kQuestionTooLongText, true},
      {"answer too long", [](SplitTabTest& t) { t.SetPassword("q", QString(256, QChar('a'))); },
       error, kQuestionTooLongText, true},
      {"question outside code page 932", [](SplitTabTest& t) { t.SetPassword("café", "a"); }, error,
       ThrownText([] { Cp932FromUtf8OrThrow("café"); }), true},
      {"answer outside code page 932", [](SplitTabTest& t) { t.SetPassword("q", "café"); }, error,
       kAnswerNotStorableText, true},
      {"size that is not a number",
       [](SplitTabTest& t) { t.Combo("ComboBox2")->setEditText("1,4x0"); }, report,
       "'1,4x0' は整数ではありません.", true},
      {"size of nothing", [](SplitTabTest& t) { t.Combo("ComboBox3")->setEditText(""); }, error,
       kSplitSizeMissingText, true},
      {"size of 0 KB", [](SplitTabTest& t) { t.Combo("ComboBox3")->setEditText("0"); }, error,
       ThrownText([] { ValidateSplitBounds(1024, 0); }), true},
      {"size past 2,097,151 KB",
       [](SplitTabTest& t) { t.Combo("ComboBox2")->setEditText("2,097,152"); }, error,
       ThrownText([] { ValidateSplitBounds(int64_t{2097152} * 1024, 1024); }), true},
      {"recovery files with a disguise that ends in their extension",
       [](SplitTabTest& t) {
         t.Check("CheckBox14")->setChecked(true);
         t.Combo("ComboBox1")->setEditText(".VREC");
       },
       error, ThrownText([] { ValidateRecoveryInputs(10, ".VREC"); }), false},
      {"extension that reads as a path",
       [](SplitTabTest& t) { t.Combo("ComboBox1")->setEditText(".x/y"); }, error,
       ThrownText([] { RefusePathLikeName("source000.x/y"); }), true},
      {"a piece would be the source",
       [](SplitTabTest& t) {
         fs::create_directories(t.dir().path("set"));
         t.dir().Write("set/data.000", "source bytes");
         t.Edit("Edit1")->setText(QString::fromStdString(t.dir().path("set/data.000")));
         t.Combo("ComboBox5")->setEditText(QString::fromStdString(t.dir().path("set/")));
         t.Edit("Edit3")->setText("data");
       },
       error, "分割するファイルと同じファイルには書き込めません: " + dir_.path("set/data.000"),
       false},
      {"log folder that is a file (file-system error)",
       [](SplitTabTest& t) {
         t.dir().Write("logfile", "x");
         t.Radio("RadioButton2")->click();
         t.Edit("Edit9")->setText(QString::fromStdString(t.dir().path("logfile")));
       },
       report, "ファイル " + dir_.path("logfile") + " を作成できません.", true},
  };
  for (const Refusal& row : rows) {
    fs::remove_all(Out());
    Open();
    FillValid();
    row.setup(*this);
    dialogs_.boxes.clear();
    const auto before = Snapshot();
    Click("Button3");

    ASSERT_EQ(dialogs_.boxes.size(), 1u) << row.label;
    const BoxRequest& box = dialogs_.boxes[0];
    EXPECT_EQ(box.caption, row.caption) << row.label;
    EXPECT_EQ(box.text, row.text) << row.label;
    // Nothing was written: only the target folder may have been made, and it stays empty.
    auto after = Snapshot();
    if (row.folder_made) {
      EXPECT_EQ(after.erase(dir_.folder() + "out"), 1u) << row.label;
      EXPECT_TRUE(Names(Out()).empty()) << row.label;
    }
    EXPECT_EQ(after, before) << row.label;
    EXPECT_TRUE(window_->PageControl1()->isEnabled()) << row.label;
    window_.reset();
  }
}

TEST_F(SplitTabTest, TargetFolderIsCreatedAndWrittenBackWithItsSeparator) {
  Open();
  FillValid();
  const std::string typed = dir_.path("deep/er/out");
  Combo("ComboBox5")->setEditText(QString::fromStdString(typed));
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(Text(Combo("ComboBox5")), typed + "/");
  EXPECT_TRUE(fs::is_directory(typed));
  EXPECT_EQ(Names(typed + "/"), (std::vector<std::string>{"source.000", "source.001", "source.002",
                                                          "source.crc", "source.log"}));
}

// --- Full splits ---

TEST_F(SplitTabTest, SplitsFromTheTabAreRestoredByteForByte) {
  struct Row {
    const char* label;
    size_t source_size;
    const char* min_kb;
    const char* max_kb;
    int suffix_item;  // ComboBox4
    const char* extension;
    size_t image_size;  // camouflage image of that extension (0: none)
    const char* question;
    const char* answer;
    const char* first_piece;
    size_t pieces;
  };
  const Row rows[] = {
      {"1,440 KB pieces", 3'000'000, "1,440", "1,440", 0, "[non]", 0, "", "", "source.000", 3},
      {"letters, camouflage and a question of two lines", 200'000, "100", "30", 1, ".jpg", 3000,
       "好きな\n色は", "あお", "sourceaaa.jpg", 0},
  };
  for (const Row& row : rows) {
    fs::remove_all(Out());
    fs::remove_all(dir_.path("restored"));
    fs::remove_all(dir_.path("camouflage"));
    dir_.Write("Extend.ini", ".jpg\r\n");
    Open();
    if (row.image_size > 0) {
      dir_.Write(std::string("camouflage/pic") + row.extension, PatternBytes(row.image_size, 9));
    }
    const std::string source = FillValid(row.source_size);
    Combo("ComboBox2")->setEditText(row.min_kb);
    Combo("ComboBox3")->setEditText(row.max_kb);
    Combo("ComboBox4")->setCurrentIndex(row.suffix_item);
    Combo("ComboBox1")->setEditText(row.extension);
    if (*row.question != '\0') SetPassword(row.question, row.answer);
    Click("Button3");
    EXPECT_TRUE(dialogs_.boxes.empty()) << row.label;

    const std::vector<std::string> names = Names(Out());
    const std::string log = dir_.Read("out/source.log");
    if (row.pieces > 0) {
      EXPECT_EQ(names.size(), row.pieces + 2) << row.label;  // the log and the CRC32 list too
      // Pieces of 1,440 × 1,024 bytes and the rest.
      const std::vector<std::string> lines = LogLines(log);
      const std::vector<std::string> expected = {"[SplitFiles]", "source.000,1,0,1474560",
                                                 "source.001,2,1474560,1474560",
                                                 "source.002,3,2949120,50880", "[FileCRC]"};
      ASSERT_GE(lines.size(), 7u);
      EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end() - 1), expected);
    }
    ScriptedPrompt prompt;
    if (*row.question != '\0') {
      // The lines of the question are joined with nothing between them.
      EXPECT_EQ(LogValue(log, "[Question]"), *Utf8ToCp932("好きな色は")) << row.label;
      EXPECT_EQ(LogValue(log, "[Answer]"), *Utf8ToCp932(row.answer)) << row.label;
      const std::string first = dir_.Read(std::string("out/") + row.first_piece);
      EXPECT_EQ(first.substr(0, row.image_size), PatternBytes(row.image_size, 9)) << row.label;
      EXPECT_EQ(Restore(Out() + row.first_piece, Cp932String::FromUtf8OrThrow(row.answer), prompt),
                source);
      EXPECT_EQ(prompt.questions.size(), 1u) << row.label;
    } else {
      EXPECT_EQ(Restore(Out() + row.first_piece, std::nullopt, prompt), source) << row.label;
    }
    window_.reset();
  }
}

// CheckBox14 with its percentage reaches the split: recovery files beside the pieces, from which
// a lost piece's bytes come back; with the box off (its percentage kept) none are written.
TEST_F(SplitTabTest, TheRecoveryBoxWritesRecoveryFilesThatRebuildALostPiece) {
  Open();
  const std::string source = FillValid(40'000);  // 1 KB pieces
  Check("CheckBox14")->setChecked(true);
  Find<QSpinBox>("SpinEdit1")->setValue(20);
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  int64_t recovery_bytes = 0;
  int files = 0;
  for (const std::string& name : Names(Out())) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".vrec") {
      ++files;
      recovery_bytes += static_cast<int64_t>(fs::file_size(Out() + name));
    }
  }
  EXPECT_TRUE(dir_.Exists("out/source.r01_.vrec"));
  EXPECT_GE(files, 1);
  EXPECT_GE(recovery_bytes, 40'000 * 20 / 100);  // at least the share asked for

  // A lost piece: the recovery files repair the set, byte for byte.
  fs::remove(Out() + "source.005");
  NullProgress progress;
  const SetRecovery recovery = AssessSetRecovery(Out(), "source", nullptr, progress);
  ASSERT_TRUE(recovery.repairable());
  EXPECT_EQ(recovery.missing, std::vector<size_t>{5});
  RecoveryRestoreParams params;
  params.piece_folder = Out();
  params.target_folder = dir_.path("restored") + "/";
  fs::create_directories(params.target_folder);
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  const RecoveryRestoreResult restored =
      RestoreWithRecovery(recovery, params, progress, messages, prompt);
  ASSERT_TRUE(restored.ok()) << (messages.shown.empty() ? "" : messages.shown[0].text);
  EXPECT_TRUE(dir_.Read("restored/source.bin") == source);

  fs::remove_all(Out());
  Check("CheckBox14")->setChecked(false);
  EXPECT_FALSE(Find<QSpinBox>("SpinEdit1")->isEnabled());
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  for (const std::string& name : Names(Out())) EXPECT_EQ(name.find(".vrec"), std::string::npos);
  EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 20);
}

// The recovery choice is remembered in "Vornadel.ini": read at start, written back when the
// window closes in a section of its own at the top (where the Windows counterpart reads no
// line), the file's other lines untouched.
TEST_F(SplitTabTest, TheRecoveryChoiceIsRememberedInVornadelIni) {
  const std::string others = "[Mask]\r\non\r\n[CRC32Check]\r\n2\r\n";
  dir_.Write("Vornadel.ini", "[Recovery]\r\non\r\n25\r\n" + others);
  Open();
  EXPECT_TRUE(Check("CheckBox14")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 25);
  EXPECT_TRUE(Find<QSpinBox>("SpinEdit1")->isEnabled());
  Find<QSpinBox>("SpinEdit1")->setValue(40);
  window_->show();
  window_->close();
  EXPECT_EQ(dir_.Read("Vornadel.ini"), "[Recovery]\r\non\r\n40\r\n" + others);

  // Off with the percentage left as it came: the section goes, the other lines stay.
  window_.reset();
  Open();
  EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 40);
  Check("CheckBox14")->setChecked(false);
  Find<QSpinBox>("SpinEdit1")->setValue(10);
  window_->show();
  window_->close();
  EXPECT_EQ(dir_.Read("Vornadel.ini"), others);
  window_.reset();
  Open();
  EXPECT_FALSE(Check("CheckBox14")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 10);
}

TEST_F(SplitTabTest, RenamingLogOnlyAndTheLogFolderReachTheSplit) {
  dir_.Write("Vornadel.ini", "[LogFolder]\r\n1\r\n" + dir_.path("logs") + "\r\n");
  Open();
  FillValid();
  Check("CheckBox11")->setChecked(true);
  Edit("Edit10")->setText("x");
  Edit("Edit11")->setText("-y");
  Combo("ComboBox8")->setCurrentIndex(2);  // six characters
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  const std::vector<std::string> names = Names(Out());
  ASSERT_EQ(names.size(), 4u);  // the CRC32 list and three renamed pieces
  EXPECT_EQ(names[0], "source.crc");
  const std::regex renamed("x[a-z0-9]{6}-y\\.00[0-2]");
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(std::regex_match(names[i], renamed)) << names[i];
  const std::string log = dir_.Read("logs/source.log");
  EXPECT_NE(log.find("source.000 > x"), std::string::npos);

  // Log only: the log and nothing else.
  fs::remove_all(Out());
  fs::remove_all(dir_.path("logs"));
  Check("CheckBox11")->setChecked(false);
  Check("CheckBox10")->setChecked(true);
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_TRUE(Names(Out()).empty());
  EXPECT_EQ(Names(dir_.path("logs")), std::vector<std::string>{"source.log"});
}

TEST_F(SplitTabTest, QuestionLengthIsCountedInCodePage932BytesWithCrLfPerLineBreak) {
  struct Row {
    const char* label;
    QString question;
    bool accepted;
    size_t logged_bytes;  // the question line of the log
  };
  const QString a126(126, QChar('q'));
  const QString a127(127, QChar('q'));
  const QString kana127 = QString(127, QChar(0x3042));  // "あ", two bytes in code page 932
  const Row rows[] = {
      {"255 bytes on one line", QString(255, QChar('q')), true, 255},
      {"256 bytes on one line", QString(256, QChar('q')), false, 0},
      {"two lines of 126 (254 with the CR LF)", a126 + "\n" + a126, true, 252},
      {"two lines of 127 (256 with the CR LF)", a127 + "\n" + a127, false, 0},
      {"255 bytes of double-byte characters", kana127 + "q", true, 255},
      {"256 bytes of double-byte characters", kana127 + "qq", false, 0},
  };
  for (const Row& row : rows) {
    fs::remove_all(Out());
    Open();
    FillValid();
    SetPassword(row.question, "answer");
    Click("Button3");
    if (row.accepted) {
      EXPECT_TRUE(dialogs_.boxes.empty()) << row.label;
      const auto question = LogValue(dir_.Read("out/source.log"), "[Question]");
      ASSERT_TRUE(question.has_value()) << row.label;
      EXPECT_EQ(question->size(), row.logged_bytes) << row.label;
    } else {
      ASSERT_EQ(dialogs_.boxes.size(), 1u) << row.label;
      EXPECT_EQ(dialogs_.boxes[0].text, kQuestionTooLongText) << row.label;
      EXPECT_TRUE(Names(Out()).empty()) << row.label;
    }
    dialogs_.boxes.clear();
    window_.reset();
  }
}

TEST_F(SplitTabTest, PasswordOffIgnoresTheQuestionAndTheAnswer) {
  Open();
  const std::string source = FillValid();
  Memo2()->setPlainText("question");
  Edit("Edit2")->setText("answer");
  Click("Button3");
  EXPECT_TRUE(dialogs_.boxes.empty());
  const std::string log = dir_.Read("out/source.log");
  EXPECT_EQ(log.find("[Question]"), std::string::npos);
  EXPECT_EQ(log.find("[Answer]"), std::string::npos);
  ScriptedPrompt prompt;
  EXPECT_EQ(Restore(Out() + "source.000", std::nullopt, prompt), source);
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(SplitTabTest, NoCamouflageAndADisguisingExtensionWithoutImages) {
  dir_.Write("Extend.ini", ".bmp\r\n.jpg\r\n");
  struct Row {
    const char* extension;
    const char* first_piece;
    bool image_prefix;
  };
  const Row rows[] = {
      {"[non]", "source.000", false},
      {".bmp", "source000.bmp", false},  // no ".bmp" image: the name only
      {".jpg", "source000.jpg", true},
  };
  for (const Row& row : rows) {
    fs::remove_all(Out());
    Open();
    dir_.Write("camouflage/pic.jpg", PatternBytes(2000, 5));
    FillValid();
    const int item = Combo("ComboBox1")->findText(row.extension);
    ASSERT_GE(item, 0) << row.extension;
    Combo("ComboBox1")->setCurrentIndex(item);
    Click("Button3");
    EXPECT_TRUE(dialogs_.boxes.empty()) << row.extension;
    const std::string piece = dir_.Read(std::string("out/") + row.first_piece);
    ASSERT_FALSE(piece.empty()) << row.first_piece;
    if (row.image_prefix) {
      EXPECT_EQ(piece.substr(0, 2000), PatternBytes(2000, 5)) << row.extension;
    } else {
      EXPECT_EQ(piece.substr(0, 8), "Vornadel") << row.extension;
    }
    window_.reset();
  }
}

// --- Free space ---

TEST_F(SplitTabTest, FreeSpaceIsCheckedAgainstTheScriptedSource) {
  struct Row {
    const char* label;
    bool check_on;
    int64_t free_bytes;
    std::vector<bool> answers;
    std::vector<std::string> boxes;  // texts shown, in order
    bool split;
  };
  const Row rows[] = {
      {"question answered Yes", true, 1'050'000, {true}, {kSpaceMayRunShortText}, true},
      {"question answered No", true, 1'050'000, {false}, {kSpaceMayRunShortText}, false},
      {"too little", true, 900'000, {}, {kNotEnoughSpaceText}, false},
      {"enough", true, 1'100'000, {}, {}, true},
      {"check off", false, 900'000, {}, {}, true},
  };
  for (const Row& row : rows) {
    fs::remove_all(Out());
    dialogs_.boxes.clear();
    Open();
    Check("CheckBox4")->setChecked(row.check_on);
    std::vector<std::string> asked;
    Tab().SetFreeSpaceSource([&](const std::string& folder) {
      asked.push_back(folder);
      return row.free_bytes;
    });
    FillValid(1'000'000);
    Combo("ComboBox2")->setEditText("1,000");
    Combo("ComboBox3")->setEditText("1,000");
    dialogs_.box_answers.assign(row.answers.begin(), row.answers.end());
    Click("Button3");
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, row.boxes) << row.label;
    if (!row.answers.empty()) {
      EXPECT_EQ(dialogs_.boxes[0].caption, kCaptionConfirmation);
      EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Question);
      EXPECT_EQ(dialogs_.boxes[0].buttons, MessageButtons::YesNo);
    }
    EXPECT_EQ(asked, row.check_on ? std::vector<std::string>{Out()} : std::vector<std::string>{})
        << row.label;
    EXPECT_EQ(dir_.Exists("out/source.000"), row.split) << row.label;
    EXPECT_EQ(dir_.Exists("out/source.log"), row.split) << row.label;
    window_.reset();
  }
}

// --- Fields, status panels, browsing and drops ---

TEST_F(SplitTabTest, SourceChangeProposesBaseAndFolderAndShowsTheSize) {
  dir_.Write("Vornadel.ini", "[DefDivideTarget]\r\noff\r\n" + dir_.path("default") + "\r\n");
  Open();
  fs::create_directories(dir_.path("default"));
  dir_.Write("movie.avi", std::string(1234, 'm'));
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("movie.avi")));
  EXPECT_EQ(Text(Edit("Edit3")), "movie");
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.folder());
  EXPECT_EQ(Panel(0), "SourceFileSize : 1,234 Bytes");
  EXPECT_TRUE(std::regex_match(Panel(1), std::regex("TargetDriveFree : [0-9][0-9,]* Bytes")));

  // A text that names no file: panel 0 without a size, the other fields stay.
  window_->SetStatusPanel(1, "kept");
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("movie.av")));
  EXPECT_EQ(Panel(0), "SourceFileSize : ");
  EXPECT_EQ(Text(Edit("Edit3")), "movie");
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.folder());
  EXPECT_EQ(Panel(1), "kept");

  // With the default split folder on, the target is that folder with its separator.
  Check("CheckBox6")->setChecked(true);
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("movie.avi")));
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("default") + "/");
  // A default folder that does not exist leaves panel 1 as it was.
  window_->SetStatusPanel(1, "kept");
  Find<QLineEdit>("Edit4")->setText(QString::fromStdString(dir_.path("none")));
  Edit("Edit1")->clear();
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("movie.avi")));
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("none") + "/");
  EXPECT_EQ(Panel(1), "kept");
  // An empty default folder proposes the source's folder.
  Find<QLineEdit>("Edit4")->clear();
  Edit("Edit1")->clear();
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("movie.avi")));
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.folder());
}

TEST_F(SplitTabTest, TargetEditsAndShowingTheTabSetThePanels) {
  Open();
  QLineEdit* target = Combo("ComboBox5")->lineEdit();
  QTest::keyClicks(target, QString::fromStdString(dir_.path("not/yet")));
  EXPECT_TRUE(std::regex_match(Panel(1), std::regex("TargetDriveFree : [0-9][0-9,]* Bytes")));
  target->clear();
  QTest::keyClicks(target, "relative/");
  EXPECT_EQ(Panel(1), "TargetDriveFree : ??? Bytes");

  // Showing the tab: the source size (or ???) and the free space of the target.
  dir_.Write("source.bin", std::string(5000, 's'));
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("source.bin")));
  Combo("ComboBox5")->setEditText("relative/");
  ShowTab(5);
  ShowTab(0);
  EXPECT_EQ(Panel(0), "SourceFileSize : 5,000 Bytes");
  EXPECT_EQ(Panel(1), "TargetDriveFree : ??? Bytes");
  fs::remove(dir_.path("source.bin"));
  Combo("ComboBox5")->setEditText(QString::fromStdString(dir_.folder()));
  ShowTab(5);
  ShowTab(0);
  EXPECT_EQ(Panel(0), "SourceFileSize : ??? Bytes");
  EXPECT_TRUE(std::regex_match(Panel(1), std::regex("TargetDriveFree : [0-9][0-9,]* Bytes")));
}

TEST_F(SplitTabTest, BrowseButtonsFillTheFields) {
  Open();
  dir_.Write("picked.bin", "abc");
  Edit("Edit1")->setText(QString::fromStdString(dir_.path("old/name.bin")));
  dialogs_.open_answers.push_back(dir_.path("picked.bin"));
  Click("Button1");
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, dir_.path("old"));
  EXPECT_EQ(dialogs_.open_requests[0].filter, "すべてのファイル(*.*)|*.*");
  EXPECT_EQ(Text(Edit("Edit1")), dir_.path("picked.bin"));
  EXPECT_EQ(Text(Edit("Edit3")), "picked");
  dialogs_.open_answers.push_back(std::nullopt);  // cancel keeps the text
  Click("Button1");
  EXPECT_EQ(Text(Edit("Edit1")), dir_.path("picked.bin"));

  fs::create_directories(dir_.path("chosen"));
  window_->SetStatusPanel(1, QString());
  dialogs_.folder_answers.push_back(dir_.path("chosen"));
  Click("Button2");
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("chosen") + "/");
  EXPECT_TRUE(std::regex_match(Panel(1), std::regex("TargetDriveFree : [0-9][0-9,]* Bytes")));
  dialogs_.folder_answers.push_back(std::nullopt);
  Click("Button2");
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("chosen") + "/");
}

TEST_F(SplitTabTest, DropsOnTheSourceAndTargetFields) {
  Open();
  ShowTab(0);
  fs::create_directories(dir_.path("sub"));
  dir_.Write("sub/dropped.iso", std::string(2048, 'd'));
  dir_.Write("second.bin", "x");
  // A file on the source field: the first item becomes the source, with the usual proposals.
  SendDrop(Edit("Edit1"), {QString::fromStdString(dir_.path("sub/dropped.iso")),
                           QString::fromStdString(dir_.path("second.bin"))});
  EXPECT_EQ(Text(Edit("Edit1")), dir_.path("sub/dropped.iso"));
  EXPECT_EQ(Text(Edit("Edit3")), "dropped");
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("sub") + "/");
  EXPECT_EQ(Panel(0), "SourceFileSize : 2,048 Bytes");
  // A folder on the source field is ignored.
  SendDrop(Edit("Edit1"), {QString::fromStdString(dir_.path("sub"))});
  EXPECT_EQ(Text(Edit("Edit1")), dir_.path("sub/dropped.iso"));
  // A file on the target field puts its folder there; a folder itself.
  SendDrop(Combo("ComboBox5")->lineEdit(), {QString::fromStdString(dir_.path("second.bin"))});
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.folder());
  SendDrop(Combo("ComboBox5")->lineEdit(), {QString::fromStdString(dir_.path("sub"))});
  EXPECT_EQ(Text(Combo("ComboBox5")), dir_.path("sub") + "/");
  EXPECT_EQ(Text(Edit("Edit1")), dir_.path("sub/dropped.iso"));
}

TEST_F(SplitTabTest, SmallHandlers) {
  dir_.Write("Extend.ini", ".bmp\r\n");
  Open();
  // ComboBox1Change: the extension a renamed piece keeps.
  QComboBox* extension = Combo("ComboBox1");
  extension->setCurrentIndex(1);
  emit extension->activated(1);
  EXPECT_EQ(Find<QLabel>("Label10")->text().toStdString(), ".bmp");
  extension->lineEdit()->clear();
  QTest::keyClicks(extension->lineEdit(), ".gif");
  EXPECT_EQ(Find<QLabel>("Label10")->text().toStdString(), ".gif");
  // CheckBox5Click: the answer is masked with "*" while it is on.
  Edit("Edit2")->setText(QString::fromUtf8("ぽち12"));
  Check("CheckBox5")->click();
  EXPECT_EQ(Edit("Edit2")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Edit("Edit2")->displayText().toStdString(), "****");
  Check("CheckBox5")->click();
  EXPECT_EQ(Edit("Edit2")->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(Edit("Edit2")->displayText().toStdString(), "ぽち12");
  // The radio buttons clear each other.
  auto* random = Find<QRadioButton>("RadioButton3");
  auto* words = Find<QRadioButton>("RadioButton4");
  Tab().RadioButton4Click();
  EXPECT_TRUE(words->isChecked());
  EXPECT_FALSE(random->isChecked());
  random->click();
  EXPECT_TRUE(random->isChecked());
  EXPECT_FALSE(words->isChecked());
}

// --- The end of the run ---

TEST_F(SplitTabTest, EndOfWorkNoticeFollowsTheSetting) {
  struct Row {
    const char* label;
    bool announce;
    bool existing_piece;  // asked before overwriting, answered No: the split fails
    std::vector<std::pair<std::string, BoxIcon>> boxes;
  };
  const Row rows[] = {
      {"done, notice off", false, false, {}},
      {"done, notice on", true, false, {{kSplitFinishedText, BoxIcon::Information}}},
      {"failed, notice off",
       false,
       true,
       {{"同名ファイルがあります。以降すべて上書きしますか？", BoxIcon::Question}}},
      {"failed, notice on",
       true,
       true,
       {{"同名ファイルがあります。以降すべて上書きしますか？", BoxIcon::Question},
        {kSplitFailedText, BoxIcon::Warning}}},
  };
  for (const Row& row : rows) {
    fs::remove_all(Out());
    dialogs_.boxes.clear();
    Open();
    Check("CheckBox13")->setChecked(row.announce);
    Check("CheckBox9")->setChecked(true);
    FillValid();
    if (row.existing_piece) {
      fs::create_directories(Out());
      dir_.Write("out/source.000", "keep me");
      dialogs_.box_answers.push_back(false);
    }
    Click("Button3");
    std::vector<std::pair<std::string, BoxIcon>> shown;
    for (const BoxRequest& box : dialogs_.boxes) shown.emplace_back(box.text, box.icon);
    EXPECT_EQ(shown, row.boxes) << row.label;
    if (!row.boxes.empty() && row.boxes.back().first == kSplitFinishedText) {
      EXPECT_EQ(dialogs_.boxes.back().caption, kCaptionInformation);
    }
    if (!row.boxes.empty() && row.boxes.back().first == kSplitFailedText) {
      EXPECT_EQ(dialogs_.boxes.back().caption, kCaptionError);
    }
    if (row.existing_piece) {
      EXPECT_EQ(dir_.Read("out/source.000"), "keep me") << row.label;
    }
    window_.reset();
  }
}

TEST_F(SplitTabTest, CancelInTheProgressBoxLeavesThePageOfTabsEnabled) {
  Open();
  window_->show();
  Check("CheckBox13")->setChecked(true);
  FillValid(5000);
  std::optional<bool> enabled_while_running;
  QTimer::singleShot(0, window_.get(), [&] {
    enabled_while_running = window_->PageControl1()->isEnabled();
    window_->ProgressBoxR1().Cancel();
  });
  Click("Button3");
  ASSERT_TRUE(enabled_while_running.has_value());
  EXPECT_FALSE(*enabled_while_running);
  EXPECT_TRUE(window_->PageControl1()->isEnabled());
  EXPECT_EQ(window_->ProgressBoxR1().Form(), nullptr);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, kSplitFailedText);
  // The split stopped at the first piece: its log has no end.
  EXPECT_EQ(dir_.Read("out/source.log").find("[FileCRC]"), std::string::npos);
  EXPECT_TRUE(dir_.Exists("out/source.000"));
  EXPECT_FALSE(dir_.Exists("out/source.001"));
}

}  // namespace
}  // namespace vornadel::testing
