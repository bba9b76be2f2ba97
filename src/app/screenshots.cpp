// Renders every tab of the main window and every dialog to PNG files, so that the forms can be
// looked at without a desktop (run under QT_QPA_PLATFORM=offscreen). Usage:
//   vornadel-screenshots <output folder> [ja|en]
// in the language given (Japanese when none is).
// The current folder is its StartFolder, as a portable folder is (settings files, "camouflage").
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "common/cp932.h"
#include "common/file.h"
#include "common/translate.h"
#include "components/progress_box.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "dialogs/qt_user_dialogs.h"
#include "engines/distribute/distribute_files.h"
#include "engines/pieces/engine_texts.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/restore/interrupted_restore.h"
#include "engines/split/split_engine.h"
#include "format/camouflage.h"
#include "format/piece_header.h"
#include "main_window.h"
#include "shared/form_font.h"
#include "shared/qt_translations.h"

namespace {

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", path.toUtf8().constData());
  return saved;
}

// The re-split tab as a user sees it before the start: a renamed set's divide log loaded, the
// source and the target filled, two pieces in the plan and a third chosen in the set's list. The
// files live in the current folder (a fresh one, see scripts/screenshots.sh); the source is a
// sparse file of the log's size.
void FillReSplitTab(QWidget& window) {
  const QString folder = QDir::currentPath() + QStringLiteral("/");
  QFile source(folder + QStringLiteral("holiday.mkv"));
  if (source.open(QIODevice::WriteOnly)) source.resize(7340032);
  const char* names[] = {"t4kq", "m2xa", "p9fe", "b7zu", "w3nc", "h8dj", "c5ry"};
  QString log = QStringLiteral(
      "DivideLog for Vornadel\r\n[FileName]\r\nholiday.mkv\r\n"
      "[FileSize]\r\n7340032\r\n[SplitFiles]\r\n");
  for (int i = 0; i < 7; ++i) {
    log += QStringLiteral("holiday.%1 > %2.%1,%3,%4,1048576\r\n")
               .arg(i, 3, 10, QLatin1Char('0'))
               .arg(QLatin1String(names[i]))
               .arg(i + 1)
               .arg(qint64{i} * 1048576);
  }
  log += QStringLiteral("[FileCRC]\r\n5C1E\r\n");
  QFile log_file(folder + QStringLiteral("holiday.log"));
  if (log_file.open(QIODevice::WriteOnly)) log_file.write(log.toLatin1());
  log_file.close();

  window.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(log_file.fileName());
  window.findChild<QLineEdit*>(QStringLiteral("Edit7"))->setText(source.fileName());
  window.findChild<QComboBox*>(QStringLiteral("ComboBox6"))
      ->setEditText(folder + QStringLiteral("remade/"));
  auto* pieces = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  for (const int row : {2, 5}) pieces->topLevelItem(row)->setSelected(true);
  window.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
  pieces->clearSelection();
  pieces->topLevelItem(3)->setSelected(true);
}

template <typename T>
T* Control(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

// Messages of a split made for the pictures: none are expected, and none are shown.
class SilentMessages : public vornadel::MessageSink {
 public:
  bool Show(const vornadel::Message&) override { return false; }
};

// The restore tab with the first piece of a received set inspected: a protected set of three
// pieces split into the folder "受信" of the current folder.
void FillRestoreTab(QWidget& window) {
  const std::string folder = QDir::currentPath().toStdString() + "/受信/";
  vornadel::CreateFolders(folder);
  std::string bytes(3456789, '\0');
  uint32_t x = 1;
  for (char& byte : bytes) byte = static_cast<char>((x = x * 1103515245u + 12345u) >> 23);
  vornadel::WriteWholeFile("旅行ビデオ.mp4", bytes);

  vornadel::SplitParams params;
  params.source_path = "旅行ビデオ.mp4";
  params.target_folder = folder;
  params.base = "旅行ビデオ.mp4";
  params.size_bound_a = params.size_bound_b = 1440 * 1024;
  params.question = vornadel::Cp932String::FromUtf8OrThrow("最初に飼った犬の名前は？");
  params.answer = vornadel::Cp932String::FromUtf8OrThrow("ポチ");
  params.log_folder = folder;
  params.crc32_list_mode = vornadel::Crc32ListMode::kNever;
  vornadel::NullProgress progress;
  SilentMessages messages;
  vornadel::SplitFile(params, progress, messages);
  Control<QLineEdit>(window, "Edit5")
      ->setText(QString::fromStdString(folder + "旅行ビデオ.mp4.000"));
}

// The restore tab on the second piece of the received set after its first piece was deleted by a
// restore while deleting that was cut off: it offers to finish that restore.
void ShowResumeOffer(QWidget& window) {
  const std::string folder = QDir::currentPath().toStdString() + "/受信/";
  std::remove((folder + "旅行ビデオ.mp4.000").c_str());
  Control<QLineEdit>(window, "Edit5")
      ->setText(QString::fromStdString(folder + "旅行ビデオ.mp4.001"));
}

// The ReName tab after a real run over a folder of downloaded pieces whose names were changed.
void FillReNameTab(QWidget& window) {
  const std::string folder = QDir::currentPath().toStdString() + "/downloads/";
  vornadel::CreateFolders(folder);
  const char* downloads[] = {"dl_29318.bin", "dl_29319.bin", "dl_29320.bin", "dl_29324.bin"};
  const char* internal[] = {"holiday.avi.000", "holiday.avi.001", "holiday.avi.002",
                            "holiday.avi.004"};
  for (int i = 0; i < 4; ++i) {
    vornadel::Header header;
    header.piece_count = 5;
    header.piece_number = i + 1;
    header.piece_name = vornadel::Cp932String(internal[i]);  // ASCII, the same bytes
    header.source_name = vornadel::Cp932String("holiday.avi");
    header.source_size = 5;
    header.payload_length = 1;
    const uint16_t flags = i == 0 ? vornadel::kFlagFirst : i == 3 ? vornadel::kFlagLast : 0;
    vornadel::WriteWholeFile(folder + downloads[i],
                             vornadel::SerializeHeader(header, flags, 0) + "x");
  }
  vornadel::WriteWholeFile(folder + "holiday.avi.003", "a piece that never arrived whole");
  vornadel::WriteWholeFile(folder + "readme.txt", "download notes");
  Control<QComboBox>(window, "ComboBox9")->setEditText(QString::fromStdString(folder));
  Control<QComboBox>(window, "ComboBox10")->setEditText(QStringLiteral("*.*"));
  Control<QAbstractButton>(window, "SpeedButton3")->click();
  Control<QAbstractButton>(window, "Button21")->click();
}

// The Distribute tab filled in, ready to run.
void FillDistributeTab(QWidget& window) {
  auto* sizes = Control<QComboBox>(window, "ComboBox11");
  sizes->addItems({QStringLiteral("100"), QStringLiteral("650"), QStringLiteral("4,400")});
  sizes->setCurrentIndex(1);
  auto* folder = Control<QComboBox>(window, "ComboBox12");
  folder->addItems({QStringLiteral("/home/user/photos/2024/"), QStringLiteral("/media/usb/")});
  folder->setCurrentIndex(0);
  Control<QRadioButton>(window, "RadioGroup3Item1")->setChecked(true);
  Control<QRadioButton>(window, "RadioGroup4Item1")->setChecked(true);
  Control<QComboBox>(window, "ComboBox13")->setCurrentIndex(1);
}

// The split tab as a user fills it: a source in the start folder, a target, sizes, a
// disguise, renaming and a question.
void FillSplitTab(QWidget& window) {
  QFile source(QDir::current().filePath(QStringLiteral("holiday-video.mp4")));
  if (source.open(QIODevice::WriteOnly)) {
    source.resize(734'003'200);  // sparse: a 700 MB file without writing it
    source.close();
  }
  auto find = [&window](const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name));
  };
  auto* edit1 = qobject_cast<QLineEdit*>(find("Edit1"));
  if (edit1 == nullptr) return;
  edit1->setText(source.fileName());
  qobject_cast<QComboBox*>(find("ComboBox5"))
      ->setEditText(QDir::current().filePath(QStringLiteral("pieces/")));
  for (const char* name : {"ComboBox2", "ComboBox3"}) {
    auto* size = qobject_cast<QComboBox*>(find(name));
    size->addItems({QStringLiteral("1,440"), QStringLiteral("102,400")});
  }
  qobject_cast<QComboBox*>(find("ComboBox2"))->setEditText(QStringLiteral("102,400"));
  qobject_cast<QComboBox*>(find("ComboBox3"))->setEditText(QStringLiteral("51,200"));
  auto* extension = qobject_cast<QComboBox*>(find("ComboBox1"));
  extension->clear();
  extension->addItems({QString::fromUtf8(vornadel::kNoCamouflageEntry), QStringLiteral(".jpg"),
                       QStringLiteral(".png")});
  extension->setCurrentIndex(1);
  emit extension->activated(1);  // Label10 shows the extension as a choice would
  qobject_cast<QCheckBox*>(find("CheckBox11"))->setChecked(true);
  qobject_cast<QLineEdit*>(find("Edit10"))->setText(QStringLiteral("v_"));
  qobject_cast<QComboBox*>(find("ComboBox8"))->setCurrentIndex(2);
  qobject_cast<QCheckBox*>(find("CheckBox2"))->setChecked(true);
  qobject_cast<QPlainTextEdit*>(find("Memo2"))
      ->setPlainText(QStringLiteral("最初に飼った犬の名前は？"));
  qobject_cast<QCheckBox*>(find("CheckBox5"))->setChecked(true);
  qobject_cast<QLineEdit*>(find("Edit2"))->setText(QStringLiteral("pochi"));
}

// The notice of a restore while deleting that stopped after two pieces of a set of five: the
// third piece is still there (in the current folder's "movie" folder).
std::string StoppedRestoreExample() {
  const std::string pieces = QDir::currentPath().toStdString() + "/movie/";
  vornadel::CreateFolders(pieces);
  vornadel::WriteWholeFile(pieces + "movie.avi.002", "a piece");
  vornadel::RestoreResult result;
  result.end = vornadel::RestoreEnd::PieceMissing;  // stopped: the result byte is 1
  result.pieces_used = 2;
  result.output_path = "/home/user/restored/movie.avi";
  result.bytes_written = 113387357;
  return vornadel::StoppedRestoreText({pieces, "movie.avi", "000", ""}, result).value_or("");
}

// The check's assessment of a received set split with 30 % recovery data, one of whose pieces
// never arrived (in the current folder's "recovery" folder).
std::string RecoveryAssessmentExample() {
  const std::string folder = QDir::currentPath().toStdString() + "/recovery/";
  vornadel::CreateFolders(folder);
  vornadel::SplitParams params;
  params.source_path = "旅行ビデオ.mp4";  // written by FillRestoreTab
  params.target_folder = folder;
  params.base = "旅行ビデオ.mp4";
  params.size_bound_a = params.size_bound_b = 512 * 1024;
  params.log_folder = folder;
  params.crc32_list_mode = vornadel::Crc32ListMode::kNever;
  params.recovery_percent = 30;
  vornadel::NullProgress progress;
  SilentMessages messages;
  vornadel::SplitFile(params, progress, messages);
  std::remove((folder + "旅行ビデオ.mp4.002").c_str());
  return vornadel::RecoveryAssessmentMessage(
      vornadel::AssessSetRecovery(folder, params.base, nullptr, progress));
}

// The notice of a distribution one of whose files met a file of its name in its subfolder.
std::string DistributeFailureExample() {
  vornadel::DistributeResult result;
  result.files_handled = 40;
  result.moves_failed = 1;
  result.not_moved.push_back({"IMG_0001.jpg", "000", true});
  return vornadel::DistributeFailureText(result);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2 || argc > 3 ||
      (argc == 3 && std::string(argv[2]) != "ja" && std::string(argv[2]) != "en")) {
    std::fprintf(stderr, "usage: vornadel-screenshots <output folder> [ja|en]\n");
    return 2;
  }
  const auto language = argc == 3 && std::string(argv[2]) == "en" ? vornadel::UiLanguage::kEnglish
                                                                  : vornadel::UiLanguage::kJapanese;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  QApplication::setApplicationName(QStringLiteral(" Vornadel"));
  vornadel::InstallFontSubstitutions();
  QApplication::setFont(vornadel::FormFont(12));
  const vornadel::WindowTranslations translations(language);
  if (!translations.complete()) std::printf("a catalog of the language is missing\n");
  std::printf("form font: %s\n", vornadel::ResolvedFormFontFamily().toUtf8().constData());

  vornadel::QtUserDialogs dialogs;
  vornadel::TRazuvir main_window(dialogs,
                                 vornadel::StartFolderChoice{vornadel::CurrentFolder(), true, ""},
                                 vornadel::MakeTabPages);
  FillRestoreTab(main_window);
  FillReNameTab(main_window);
  FillDistributeTab(main_window);
  FillReSplitTab(main_window);
  bool ok = true;
  const char* names[] = {"1-split",      "2-resplit",  "3-restore", "4-rename",
                         "5-distribute", "6-settings", "7-about"};
  FillSplitTab(main_window);
  for (int i = 0; i < main_window.PageControl1()->count(); ++i) {
    main_window.PageControl1()->setCurrentIndex(i);
    // The status panels of the first tab as its show handler sets them.
    if (i == 0) main_window.PageControl1Change(0);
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
  // A folder longer than the label: shown whole on more lines.
  confirmation.SetFolder(
      "/media/user/外付けディスク/ダウンロード/2024年/旅行ビデオ/北海道/受信した分割ファイル/"
      "もう一度受信したもの/");
  ok = Save(confirmation, folder, QStringLiteral("razuvir3-confirmation-long-folder")) && ok;
  confirmation.hide();

  // Message boxes whose texts say what happened, as the engines put them together, in the
  // language of the run (Qt's own buttons too).
  const struct {
    const char* name;
    vornadel::Message message;
  } boxes[] = {
      {"message-overwrite-question",
       {vornadel::kCaptionQuestion, vornadel::kOverwriteQuestionText,
        vornadel::MessageIcon::Question, vornadel::MessageButtons::YesNo}},
      {"message-restore-stopped",
       {vornadel::kCaptionError, StoppedRestoreExample(), vornadel::MessageIcon::Warning,
        vornadel::MessageButtons::Ok}},
      {"message-distribute-failed",
       {vornadel::kCaptionError, DistributeFailureExample(), vornadel::MessageIcon::Warning,
        vornadel::MessageButtons::Ok}},
      {"message-recovery-assessment",
       {vornadel::kCaptionInformation, RecoveryAssessmentExample(),
        vornadel::MessageIcon::Information, vornadel::MessageButtons::Ok}},
  };
  for (const auto& box : boxes) {
    std::unique_ptr<QMessageBox> shown = vornadel::MakeMessageBox(
        {vornadel::Translate(box.message.caption), vornadel::Translate(box.message.text),
         box.message.icon == vornadel::MessageIcon::Question      ? vornadel::BoxIcon::Question
         : box.message.icon == vornadel::MessageIcon::Information ? vornadel::BoxIcon::Information
                                                                  : vornadel::BoxIcon::Warning,
         box.message.buttons},
        &main_window);
    ok = Save(*shown, folder, QString::fromLatin1(box.name)) && ok;
  }

  // The status bar with a terabyte free beside a source of some gigabytes: both whole.
  main_window.PageControl1()->setCurrentIndex(0);
  main_window.SetStatusPanel(0, QStringLiteral("SourceFileSize : 4,800,000,000 Bytes"));
  main_window.SetStatusPanel(1, QStringLiteral("TargetDriveFree : 2,199,023,255,552 Bytes"));
  ok = Save(main_window, folder, QStringLiteral("1b-split-status-large-numbers")) && ok;

  // The split tab asking for recovery files beside the pieces.
  Control<QCheckBox>(main_window, "CheckBox14")->setChecked(true);
  Control<QSpinBox>(main_window, "SpinEdit1")->setValue(15);
  main_window.PageControl1Change(0);
  ok = Save(main_window, folder, QStringLiteral("1c-split-recovery")) && ok;

  // The restore tab on a piece of a set whose restore while deleting was cut off.
  ShowResumeOffer(main_window);
  main_window.PageControl1()->setCurrentIndex(2);
  main_window.PageControl1Change(2);
  ok = Save(main_window, folder, QStringLiteral("3b-restore-resume")) && ok;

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
