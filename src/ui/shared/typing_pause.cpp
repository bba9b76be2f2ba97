#include "shared/typing_pause.h"

#include <QLineEdit>
#include <QTimer>

namespace vornadel {

TypingPause::TypingPause(QLineEdit* edit, std::function<void()> handler, int pause_ms)
    : QObject(edit), edit_(edit), timer_(new QTimer(this)), handler_(std::move(handler)) {
  timer_->setSingleShot(true);
  timer_->setInterval(pause_ms);
  connect(timer_, &QTimer::timeout, this, [this] { handler_(); });
  connect(edit_, &QLineEdit::textChanged, this, &TypingPause::TextChanged);
  // Leaving the field or pressing Return ends the typing.
  connect(edit_, &QLineEdit::editingFinished, this, &TypingPause::Flush);
}

bool TypingPause::Pending() const {
  return timer_->isActive();
}

void TypingPause::Flush() {
  if (!timer_->isActive()) return;
  timer_->stop();
  handler_();
}

void TypingPause::TextChanged() {
  // setText clears the field's modified flag; the user's own edits set it.
  if (edit_->isModified()) {
    timer_->start();
    return;
  }
  timer_->stop();
  handler_();
}

}  // namespace vornadel
