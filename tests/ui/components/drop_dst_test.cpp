// The drop targets: several files reach the handler once and in order, re-targeting, acceptance,
// composite controls, errors of the handler, and the hook error of a missing form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include "common/fs_error.h"

#include "components/drop_convention.h"
#include "components/drop_dst.h"
#include "support/temp_dir.h"
#include "ui/dialogs/scripted_dialogs.h"
#include "ui/send_drop.h"

namespace vornadel::testing {
namespace {

// One recorded call of OnFileDrop. It holds the files, the drop point and the Tag the sender
// carried at that moment, so a test can check that the tag given to Retarget travels with the
// drop.
struct Drop {
  QStringList files;
  int x;
  int y;
  int tag;
};

// The fixture is a form holding two line edits and a TDropDst that uses the scripted dialogs.
// Every call of OnFileDrop is appended to drops_, so the size of drops_ tells how often the
// handler ran.
class DropDstTest : public ::testing::Test {
 protected:
  DropDstTest() : target_(&dialogs_) {
    field1_ = new QLineEdit(&form_);
    field2_ = new QLineEdit(&form_);
    // The handler reads sender->Tag when it is called instead of capturing a value, so it always
    // reflects the most recent Retarget.
    target_.OnFileDrop = [this](TDropDst* sender, const QStringList& files, int x, int y) {
      drops_.push_back({files, x, y, sender->Tag});
    };
  }

  // Members are built in declaration order and destroyed in reverse. dialogs_ and form_ therefore
  // exist before target_ is built and are still alive when target_ is destroyed.
  ScriptedDialogs dialogs_;
  // form_ is the Qt parent of both line edits, so the raw pointers below are deleted together with
  // it.
  QWidget form_;
  QLineEdit* field1_;
  QLineEdit* field2_;
  TDropDst target_;
  std::vector<Drop> drops_;
};

TEST_F(DropDstTest, SeveralFilesReachTheHandlerOnceInOrder) {
  target_.Retarget(field1_, 2);
  EXPECT_TRUE(field1_->acceptDrops());
  // The three paths are not sorted and one contains a space. The handler must receive all of them
  // in a single call, in the order they were dropped.
  const QStringList files = {"/tmp/b.001", "/tmp/a.000", "/tmp/c folder"};
  // The test expects true here and false in the test with acceptance off, so the result is read as
  // "the drop was accepted".
  EXPECT_TRUE(SendDrop(field1_, files, QPoint(12, 3)));
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].files, files);
  EXPECT_EQ(drops_[0].x, 12);
  EXPECT_EQ(drops_[0].y, 3);
  EXPECT_EQ(drops_[0].tag, 2);
  EXPECT_TRUE(field1_->text().isEmpty());  // the drop did not go on to the field
}

// Retargeting to field2_ must switch drops off on field1_, not just add a second field. A later
// drop on field1_ then reaches no handler.
TEST_F(DropDstTest, RetargetingMovesDropsToTheNewField) {
  target_.Retarget(field1_, 0);
  target_.Retarget(field2_, 1);
  EXPECT_EQ(target_.Control(), field2_);
  EXPECT_FALSE(field1_->acceptDrops());
  EXPECT_TRUE(field2_->acceptDrops());
  SendDrop(field1_, {"/tmp/old"});
  EXPECT_TRUE(drops_.empty());
  SendDrop(field2_, {"/tmp/new"});
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].files, QStringList{"/tmp/new"});
  EXPECT_EQ(drops_[0].tag, 1);
}

// SetAcceptDrop switches acceptDrops on the current control. Switching it back on must restore
// delivery without calling Retarget again.
TEST_F(DropDstTest, NoDropsWhileAcceptanceIsOff) {
  target_.SetControl(field1_);
  target_.SetAcceptDrop(false);
  EXPECT_FALSE(field1_->acceptDrops());
  EXPECT_FALSE(SendDrop(field1_, {"/tmp/x"}));
  EXPECT_TRUE(drops_.empty());
  target_.SetAcceptDrop(true);
  EXPECT_TRUE(SendDrop(field1_, {"/tmp/x"}));
  EXPECT_EQ(drops_.size(), 1u);
}

// On an editable combo box, drops land on its inner QLineEdit, not on the combo itself. A target
// hooked to the combo must still catch them, and the empty text shows the drop was consumed rather
// than pasted.
TEST_F(DropDstTest, DropsOnTheEditFieldOfAComboBoxReachTheHandler) {
  auto* combo = new QComboBox(&form_);
  combo->setEditable(true);
  target_.Retarget(combo, 2);
  SendDrop(combo->lineEdit(), {"/tmp/folder"});
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].files, QStringList{"/tmp/folder"});
  EXPECT_TRUE(combo->currentText().isEmpty());
}

// A URL that is not a local file must leave the drag-enter event unaccepted. A drop event sent
// anyway must not call the handler either.
TEST_F(DropDstTest, DroppedTextThatIsNoFileIsNotAFileDrop) {
  target_.Retarget(field1_, 0);
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("https://example.invalid/a.000"))});
  // The events are sent directly instead of through SendDrop, so the enter step and the drop step
  // can be checked separately.
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field1_, &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field1_, &drop);
  EXPECT_TRUE(drops_.empty());
}

// The handler's exception must become one general error report. Its text gains the trailing "."
// and its caption has a leading space. The handler is then replaced, and a second drop proves the
// target still delivers after the throw.
TEST_F(DropDstTest, AnErrorOfTheHandlerGoesToTheGeneralErrorReport) {
  target_.Retarget(field1_, 0);
  target_.OnFileDrop = [](TDropDst*, const QStringList&, int, int) {
    throw FsError("ファイルが見つかりません", 2);
  };
  SendDrop(field1_, {"/tmp/x"});
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
  EXPECT_EQ(dialogs_.boxes[0].text, "ファイルが見つかりません.");
  // The target keeps working.
  target_.OnFileDrop = [this](TDropDst*, const QStringList& files, int, int) {
    drops_.push_back({files, 0, 0, 0});
  };
  SendDrop(field1_, {"/tmp/y"});
  EXPECT_EQ(drops_.size(), 1u);
}

// Deleting the hooked control must reset both Control() and HookedWindow() to null instead of
// keeping the old pointer.
TEST_F(DropDstTest, DestroyedControlIsForgotten) {
  auto* field = new QLineEdit(&form_);
  target_.Retarget(field, 0);
  delete field;
  EXPECT_EQ(target_.Control(), nullptr);
  EXPECT_EQ(target_.HookedWindow(), nullptr);
}

// htForm hooks the window that owns the control. With neither a control nor an owner there is no
// window to find, so SetTarget throws HookError with this exact text.
TEST_F(DropDstTest, FormTargetWithoutAFormRaisesTheHookError) {
  TDropDst lonely(&dialogs_);  // neither a control nor an owner
  try {
    lonely.SetTarget(THookTarget::htForm);
    FAIL() << "no hook error";
  } catch (const HookError& e) {
    EXPECT_STREQ(e.what(), "フック先を特定できません。");
  }
  // With a control, the form that owns it is hooked and receives the drops.
  TDropDst on_form(&dialogs_);
  // SetControl comes before SetTarget(htForm) because the form to hook is found from the control's
  // owner, which here is form_.
  on_form.SetControl(field1_);
  on_form.SetTarget(THookTarget::htForm);
  EXPECT_EQ(on_form.HookedWindow(), &form_);
  int calls = 0;
  on_form.OnFileDrop = [&](TDropDst*, const QStringList&, int, int) { ++calls; };
  // The drop goes to form_ itself, not to a field, and must reach the handler exactly once.
  SendDrop(&form_, {"/tmp/z"});
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vornadel::testing

namespace vornadel::testing {
namespace {

// Only the first item counts. DroppedFolder turns a folder into the folder plus "/", and a file
// into the folder holding it. DroppedFile returns nullopt when the first item is a folder, even if
// a file follows it. An empty list gives nullopt in both cases.
TEST(DropConventionTest, FolderAndFileFieldsTakeTheFirstItem) {
  TempDir dir;
  dir.Write("a.000", "x");
  std::filesystem::create_directory(dir.path("sub"));
  const QString file = QString::fromStdString(dir.path("a.000"));
  const QString folder = QString::fromStdString(dir.path("sub"));
  // A folder field: the folder itself, or the folder holding the file.
  EXPECT_EQ(DroppedFolder({folder, file}), std::optional<std::string>(dir.path("sub") + "/"));
  EXPECT_EQ(DroppedFolder({file, folder}), std::optional<std::string>(dir.folder()));
  EXPECT_EQ(DroppedFolder({}), std::nullopt);
  // A file field: a folder is ignored.
  EXPECT_EQ(DroppedFile({file, folder}), std::optional<std::string>(dir.path("a.000")));
  EXPECT_EQ(DroppedFile({folder, file}), std::nullopt);
  EXPECT_EQ(DroppedFile({}), std::nullopt);
}

}  // namespace
}  // namespace vornadel::testing
