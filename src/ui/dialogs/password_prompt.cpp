#include "dialogs/password_prompt.h"

#include <QPalette>

#include "common/cp932.h"
#include "common/fs_error.h"
#include "common/translate.h"
#include "shared/asterisk_mask.h"
#include "shared/form_font.h"
#include "shared/return_presses_buttons.h"
#include "shared/text_edges.h"
#include "ui_password_prompt.h"

namespace vornadel {

namespace {

[[noreturn]] void ThrowAnswerNotRepresentable() {
  // The answer is a secret and is not repeated in the message.
  throw EncodingError(N_("回答にコードページ932で表せない文字が含まれています"));
}

}  // namespace

TRazuvir2::TRazuvir2(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::PasswordPrompt>()) {
  ui_->setupUi(this);
  ApplyFormFont(this, 12);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  // The question box has the colour of an active border.
  QPalette palette = ui_->Memo1->palette();
  palette.setColor(QPalette::Base, QColor(0xD4, 0xD0, 0xC8));
  ui_->Memo1->setPalette(palette);
  // A masked answer shows "*" for every character.
  MaskWithAsterisks(ui_->Edit1);
  // Return on a focused button presses it.
  PressButtonsWithReturn(this);
  connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TRazuvir2::CheckBox1Click);
  // Enter in the answer field acts as OK and goes no further.
  connect(ui_->Edit1, &QLineEdit::returnPressed, this, &TRazuvir2::Edit1KeyPress);
}

TRazuvir2::~TRazuvir2() = default;

void TRazuvir2::Prepare(const Cp932String& question, bool mask) {
  ui_->Memo1->setPlainText(Cp932ToVisibleQ(question));
  ui_->Edit1->clear();
  if (mask) ui_->CheckBox1->setChecked(true);
}

Cp932String TRazuvir2::Answer() const {
  std::optional<Cp932String> answer = Cp932String::FromUtf8(FromQ(ui_->Edit1->text()));
  if (!answer) ThrowAnswerNotRepresentable();
  return *answer;
}

std::optional<Cp932String> TRazuvir2::Ask(const Cp932String& question, bool mask) {
  Prepare(question, mask);
  const bool accepted = exec() == QDialog::Accepted;
  std::optional<Cp932String> answer = Cp932String::FromUtf8(FromQ(ui_->Edit1->text()));
  ui_->Edit1->clear();
  if (!accepted) return std::nullopt;
  if (!answer) ThrowAnswerNotRepresentable();
  return answer;
}

void TRazuvir2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  ui_->Edit1->setFocus();
}

void TRazuvir2::CheckBox1Click() {
  ui_->Edit1->setEchoMode(ui_->CheckBox1->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TRazuvir2::Edit1KeyPress() {
  accept();
}

}  // namespace vornadel
