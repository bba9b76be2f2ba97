// The seam: the general error report and its text rule, the message boxes of the conventions,
// the filters of the file dialogs, and the sinks the engines see.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "common/fs_error.h"
#include "common/visible_text.h"
#include "components/progress_box.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/dialog_sinks.h"
#include "dialogs/password_prompt.h"
#include "dialogs/qt_user_dialogs.h"
#include "shared/qt_translations.h"
#include "ui/dialogs/scripted_dialogs.h"

namespace vornadel::testing {
namespace {

TEST(GeneralErrorReportTest, CaptionIconAndTheFullStopRule) {
  struct Row {
    std::string text;
    std::string shown;
  };
  // A "." is appended unless the text already ends in ")", ".", "-" or "。". A trailing "/" still
  // gets one. The caption has a leading space, and the box uses the Error icon with only an Ok
  // button.
  const Row rows[] = {
      {"ファイル /a/b.000 は開けません", "ファイル /a/b.000 は開けません."},
      {"'1x' は整数ではありません", "'1x' は整数ではありません."},
      {"I/O エラー (5)", "I/O エラー (5)"},  // ")" sorts before "."
      {"ends with a full stop.", "ends with a full stop."},
      {"ends with a dash-", "ends with a dash-"},
      {"ends with a slash/", "ends with a slash/."},
      {"フック先を特定できません。", "フック先を特定できません。"},  // no "." after "。"
  };
  for (const Row& row : rows) {
    // A fresh ScriptedDialogs for each row keeps exactly one recorded box per row.
    ScriptedDialogs dialogs;
    dialogs.ShowErrorReport(row.text);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, row.shown) << row.text;
    EXPECT_EQ(dialogs.boxes[0].caption, " Vornadel");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(dialogs.boxes[0].buttons, MessageButtons::Ok);
  }
}

// RunReported returns false and records one box when the action throws, and returns true without a
// box when it returns normally. Four calls therefore leave three boxes. ThrowNotInteger produces
// the quoted "is not an integer" text.
TEST(GeneralErrorReportTest, HandlersReportTheErrorsOfTheCore) {
  ScriptedDialogs dialogs;
  EXPECT_FALSE(RunReported(dialogs, [] { throw FsError("ディスクがいっぱいです", 28); }));
  EXPECT_FALSE(RunReported(dialogs, [] { ThrowNotInteger("abc"); }));
  EXPECT_FALSE(RunReported(dialogs, [] { throw EncodingError("'café' は表せません"); }));
  EXPECT_TRUE(RunReported(dialogs, [] {}));
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[0].text, "ディスクがいっぱいです.");
  EXPECT_EQ(dialogs.boxes[1].text, "'abc' は整数ではありません.");
  for (const BoxRequest& box : dialogs.boxes) EXPECT_EQ(box.caption, " Vornadel");
}

TEST(MessageBoxTest, CaptionsIconsAndButtonsOfTheConventions) {
  struct Row {
    Message message;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };
  const Row rows[] = {
      {{kCaptionError, "入力項目が足りません", MessageIcon::Warning, MessageButtons::Ok},
       QMessageBox::Warning,
       QMessageBox::Ok},
      {{kCaptionInformation, "復元が終了しました", MessageIcon::Information, MessageButtons::Ok},
       QMessageBox::Information,
       QMessageBox::Ok},
      {{kCaptionQuestion, "上書きしますか？", MessageIcon::Question, MessageButtons::YesNo},
       QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No},
      {{kCaptionWarning, "名前が違います", MessageIcon::Warning, MessageButtons::YesNo},
       QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No},
  };
  for (const Row& row : rows) {
    ScriptedDialogs dialogs;
    // DialogMessageSink forwards each Message to ShowBox and returns its answer. The queued false
    // checks that the answer is passed back. MakeMessageBox then turns the recorded request into a
    // QMessageBox with the mapped icon and buttons.
    DialogMessageSink sink(dialogs);
    dialogs.box_answers.push_back(false);
    EXPECT_FALSE(sink.Show(row.message));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    std::unique_ptr<QMessageBox> box = MakeMessageBox(dialogs.boxes[0], nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), row.message.caption);
    EXPECT_EQ(box->text().toStdString(), row.message.text);
    EXPECT_EQ(box->icon(), row.icon);
    EXPECT_EQ(box->standardButtons(), row.buttons);
  }
  std::unique_ptr<QMessageBox> report =
      MakeMessageBox({kApplicationTitle, "x.", BoxIcon::Error, MessageButtons::Ok}, nullptr);
  EXPECT_EQ(report->windowTitle().toStdString(), " Vornadel");
  EXPECT_EQ(report->icon(), QMessageBox::Critical);
}

// Boxes use plain text, so markup is shown literally. Control characters inside a quoted name
// become Unicode control pictures, while the message's own line breaks stay. A 20000-byte text is
// cut to kMaxMessageBytes, followed by a note of its full size.
TEST(MessageBoxTest, TextsFromFilesShowTheirControlCharactersAndNoMarkup) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      // The message's own line breaks stay; a name quoted in it shows its breaks as pictures.
      {"作業が終了しました\n「a␊b」", "作業が終了しました\n「a␊b」"},
      {"名前 'a\x1b[2Jb\tc' は使えません", "名前 'a␛[2Jb␉c' は使えません"},
      {"<b>bold</b> <img src=x>", "<b>bold</b> <img src=x>"},
      {std::string(20000, 'x'), std::string(kMaxMessageBytes, 'x') + "…（全 20,000 バイト）"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QMessageBox> box =
        MakeMessageBox({kCaptionError, c.text, BoxIcon::Warning, MessageButtons::Ok}, nullptr);
    EXPECT_EQ(box->text().toStdString(), c.shown);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
  }
}

TEST(FileDialogFilterTest, PairsBecomeQtFilters) {
  // The input is "label|patterns" pairs. Patterns separated by ";" become space-separated inside
  // parentheses after the label, pairs are joined with ";;", and "*.*" becomes "*". An empty input
  // gives an empty filter.
  EXPECT_EQ(QtFilterText("先頭ファイル(000 or aaa)|*000*;*aaa*|エラーログ(err)|*.err|"
                         "すべてのファイル(*.*)|*.*")
                .toStdString(),
            "先頭ファイル(000 or aaa) (*000* *aaa*);;エラーログ(err) (*.err);;"
            "すべてのファイル(*.*) (*)");
  EXPECT_EQ(QtFilterText("").toStdString(), "");
}

TEST(MessageBoxTest, QtsOwnButtonsSpeakJapanese) {
  // Qt's translations come with the Debian package qt6-translations-l10n (scripts/setup-deps.sh,
  // and a dependency of the program's package).
  const WindowTranslations translations(UiLanguage::kJapanese);
  // Without Qt's Japanese translations installed the test stops here, since the button texts would
  // be English.
  ASSERT_TRUE(translations.complete()) << "qtbase_ja is not installed";
  std::unique_ptr<QMessageBox> box = MakeMessageBox(
      {kCaptionQuestion, "上書きしますか？", BoxIcon::Question, MessageButtons::YesNo}, nullptr);
  box->show();  // the buttons take their texts when the box is laid out
  EXPECT_TRUE(box->button(QMessageBox::Yes)->text().contains(QString::fromUtf8("はい")))
      << box->button(QMessageBox::Yes)->text().toStdString();
  EXPECT_TRUE(box->button(QMessageBox::No)->text().contains(QString::fromUtf8("いいえ")))
      << box->button(QMessageBox::No)->text().toStdString();
  box->hide();
}

// Owner() is the main window until the progress window opens, then the progress form. A box from
// ShowBox is parented to that form. The shared answer prompt is reparented to it while it asks,
// then goes back to the main window and stays a top-level window.
TEST(QtUserDialogsTest, TheQuestionsOfARunAreOwnedByTheOpenProgressWindow) {
  QWidget main_window;
  main_window.resize(539, 458);
  TProgressBoxR progress(&main_window);
  TRazuvir2 prompt(&main_window);
  TRazuvir3 confirmation(&main_window);
  QtUserDialogs dialogs;
  dialogs.SetParent(&main_window);
  dialogs.SetPasswordPrompt(&prompt);
  dialogs.SetConfirmation(&confirmation);
  dialogs.SetRunWindow([&progress] { return progress.Form(); });
  EXPECT_EQ(dialogs.Owner(), &main_window);

  progress.Execute();
  ASSERT_NE(progress.Form(), nullptr);
  EXPECT_EQ(dialogs.Owner(), progress.Form());
  // A question of the run (the overwrite question): shown above the progress window.
  QWidget* box_owner = nullptr;
  // This runs inside ShowBox's modal loop. It records the box's parent and clicks No, so ShowBox
  // returns false.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box_owner = box->parentWidget();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(dialogs.ShowBox(
      {kCaptionQuestion, "上書きしますか？", BoxIcon::Question, MessageButtons::YesNo}));
  EXPECT_EQ(box_owner, progress.Form());
  // The reused answer prompt belongs to the progress window while it asks, then comes back.
  QWidget* prompt_owner = nullptr;
  // This runs while AskAnswer is showing the prompt. It records the prompt's owner and rejects, so
  // AskAnswer returns nullopt.
  QTimer::singleShot(0, [&] {
    prompt_owner = prompt.parentWidget();
    prompt.reject();
  });
  EXPECT_EQ(dialogs.AskAnswer(Cp932String("q"), false), std::nullopt);
  EXPECT_EQ(prompt_owner, progress.Form());
  EXPECT_EQ(prompt.parentWidget(), &main_window);
  EXPECT_TRUE(prompt.isWindow());

  progress.Finish();
  // Once Finish closes the progress window, the owner falls back to the main window.
  EXPECT_EQ(dialogs.Owner(), &main_window);
}

TEST(AnswerPromptAdapterTest, PassesQuestionAndMaskAndReturnsTheAnswer) {
  ScriptedDialogs dialogs;
  bool mask = false;
  // The mask callback is read on every call, so changing mask between the two questions changes
  // what reaches AskAnswer, as the recorded masks false then true show.
  DialogAnswerPrompt prompt(dialogs, [&] { return mask; });
  dialogs.answers.push_back(Cp932String("\x93\x9a"));
  dialogs.answers.push_back(std::nullopt);
  EXPECT_EQ(prompt.AskAnswer(Cp932String("q1")), Cp932String("\x93\x9a"));
  mask = true;
  EXPECT_EQ(prompt.AskAnswer(Cp932String("q2")), std::nullopt);
  EXPECT_EQ(dialogs.questions, (std::vector<Cp932String>{Cp932String("q1"), Cp932String("q2")}));
  EXPECT_EQ(dialogs.masks, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vornadel::testing
