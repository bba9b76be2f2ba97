/*
 * Installs one event filter, owned by root, on each push and tool button found under root; the
 * filter turns Return or Enter into a click. Buttons created later get no filter.
 */
#include "shared/return_presses_buttons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace vornadel {

namespace {

class ReturnPressesButton : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Any modifier other than the keypad flag, such as Shift+Return, passes the key on; keypad
    // Enter alone still clicks.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled()) return false;
    button->click();
    // Returning true consumes the key, so it is not also delivered to the button.
    return true;
  }
};

}  // namespace

void PressButtonsWithReturn(QWidget* root) {
  auto* filter = new ReturnPressesButton(root);
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
      button->installEventFilter(filter);
    }
  }
}

}  // namespace vornadel
