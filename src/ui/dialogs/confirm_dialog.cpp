#include "dialogs/confirm_dialog.h"

#include <QFontMetrics>
#include <QStringList>

#include "common/visible_text.h"
#include "shared/form_font.h"
#include "shared/return_presses_buttons.h"
#include "shared/text_edges.h"
#include "ui_confirm_dialog.h"

namespace vornadel {

namespace {

// The folder in lines that fit width: broken after a separator where one falls on the line,
// anywhere else otherwise, never inside a character.
QString WrappedToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  qsizetype after_separator = -1;  // where the current line may be broken
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, n);
    i += n;
    if (!line.isEmpty() && metrics.horizontalAdvance(line + character) > width) {
      const qsizetype cut = after_separator > 0 ? after_separator : line.size();
      lines << line.left(cut);
      line = line.mid(cut);
      after_separator = -1;
    }
    line += character;
    if (character == QLatin1String("/") || character == QLatin1String("\\")) {
      after_separator = line.size();
    }
  }
  lines << line;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

TRazuvir3::TRazuvir3(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ConfirmDialog>()) {
  ui_->setupUi(this);
  ApplyFormFont(this, 15);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  form_size_ = size();
  form_label3_y_ = ui_->Label3->y();
  form_buttons_y_ = ui_->Button1->y();
  form_label2_height_ = ui_->Label2->height();
  // Return on a focused button presses it.
  PressButtonsWithReturn(this);
  connect(ui_->Button1, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] { done(kNo); });
}

TRazuvir3::~TRazuvir3() = default;

void TRazuvir3::SetFolder(const std::string& folder) {
  // A folder longer than the label is shown whole on as many lines as it needs: the label, the
  // question below it and the buttons move down, and the dialog grows with them.
  QLabel* label = ui_->Label2;
  const QFontMetrics metrics(label->font());
  const QString text = WrappedToWidth(ToVisibleQ(QuotedPath(folder)), metrics, label->width());
  label->setText(text);
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  const int extra = (lines - 1) * metrics.lineSpacing();
  label->resize(label->width(), form_label2_height_ + extra);
  ui_->Label3->move(ui_->Label3->x(), form_label3_y_ + extra);
  ui_->Button1->move(ui_->Button1->x(), form_buttons_y_ + extra);
  ui_->Button2->move(ui_->Button2->x(), form_buttons_y_ + extra);
  setFixedSize(form_size_.width(), form_size_.height() + extra);
}

bool TRazuvir3::AskChooseOther(const std::string& folder) {
  SetFolder(folder);
  return exec() == kNo;
}

void TRazuvir3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

}  // namespace vornadel
