#include "components/progress_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "common/translate.h"
#include "shared/form_font.h"
#include "shared/text_edges.h"
#include "ui_progress_form.h"

namespace vornadel {

namespace {

int Clamp32(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TFormProgressR::TFormProgressR(QWidget* centre_on)
    : QDialog(centre_on ? centre_on->window() : nullptr),
      ui_(std::make_unique<Ui::ProgressForm>()),
      timer_(new QTimer(this)),
      centre_on_(centre_on) {
  ui_->setupUi(this);
  ApplyFormFont(this, 12);
  // Single fixed border without caption buttons. The window belongs to the main window, so it
  // stays above that window; it is not kept above every window, since the questions a run asks
  // (overwrite, CRC32 list, the answer prompt) must come above it and take the mouse.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(size());
  setModal(false);
  connect(timer_, &QTimer::timeout, this, &TFormProgressR::TimerTick);
  connect(ui_->Btn_Cancel, &QPushButton::clicked, this, &TFormProgressR::Btn_CancelClick);
}

TFormProgressR::~TFormProgressR() = default;

void TFormProgressR::SetLines(const QString& line1, const QString& line2) {
  ui_->Status->setText(line1);
  ui_->Status2->setText(line2);
  ui_->Status->repaint();
  ui_->Status2->repaint();
}

void TFormProgressR::SetRange(int minimum, int maximum) {
  ui_->ProgressBar->setRange(minimum, std::max(minimum, maximum));
}

void TFormProgressR::SetCancelVisible(bool visible) {
  ui_->Btn_Cancel->setVisible(visible);
}

void TFormProgressR::TimerTick() {
  ui_->ProgressBar->setValue(
      std::clamp(position_, ui_->ProgressBar->minimum(), ui_->ProgressBar->maximum()));
  ui_->ProgressBar->repaint();
}

void TFormProgressR::Btn_CancelClick() {
  running_ = false;
}

void TFormProgressR::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centre_on_) move(centre_on_->window()->geometry().center() - rect().center());
  running_ = true;
  position_ = 0;
  TimerTick();
}

void TFormProgressR::closeEvent(QCloseEvent* event) {
  // Only Finish closes the window. A window manager that still offers a close box (or the
  // close of its window menu) cancels, as the cancel button does.
  event->ignore();
  if (ui_->Btn_Cancel->isVisible()) Btn_CancelClick();
}

void TFormProgressR::reject() {
  // Esc presses the cancel button (when it is shown).
  if (ui_->Btn_Cancel->isVisible()) Btn_CancelClick();
}

TProgressBoxR::TProgressBoxR(QWidget* centre_on, QObject* parent)
    : QObject(parent), centre_on_(centre_on) {}

TProgressBoxR::~TProgressBoxR() {
  Finish();
}

void TProgressBoxR::SetTitle(const std::string& title) {
  // An engine's title is a text of the core's catalog (common/translate.h).
  Title = ToQ(Translate(title));
}

void TProgressBoxR::SetMaximum(int64_t maximum) {
  Max = Clamp32(maximum);
}

void TProgressBoxR::Execute() {
  Finish();  // one window at a time
  form_ = new TFormProgressR(centre_on_);
  form_->timer()->setInterval(RefreshRate);
  if (!Title.isEmpty()) form_->setWindowTitle(Title);
  form_->SetLines(QString(), QString());
  form_->SetRange(Min, Max);
  form_->SetCancelVisible(CancelBtnVisible);
  form_->timer()->start();
  form_->show();
}

bool TProgressBoxR::Progress(int64_t position, const std::string& line1, const std::string& line2) {
  if (!form_) return true;
  form_->SetPosition(Clamp32(position));
  form_->SetLines(ToVisibleQ(Translate(line1)), ToVisibleQ(Translate(line2)));
  QCoreApplication::processEvents();
  return form_ ? form_->running() : false;
}

void TProgressBoxR::Tick(int64_t position) {
  if (!form_) return;
  form_->SetPosition(Clamp32(position));
  QCoreApplication::processEvents();
}

void TProgressBoxR::Finish() {
  if (form_) {
    form_->timer()->stop();
    delete form_.data();
  }
  form_ = nullptr;
}

void TProgressBoxR::Cancel() {
  if (form_) form_->Btn_CancelClick();
}

}  // namespace vornadel
