/*
 * Forwards every event of one control, or of its top-level window, to the virtual HookWndProc
 * through an event filter. SetControl and SetTargetKind both remove the old filters before
 * installing new ones. A connection to the control's destroyed signal makes the hook forget a
 * control that is being deleted.
 */
#include "components/control_hook.h"

#include <QEvent>

namespace vornadel {

TControlHook::TControlHook(QObject* parent) : QObject(parent) {}

TControlHook::~TControlHook() {
  RemoveHook();
}

void TControlHook::SetControl(QWidget* control) {
  RemoveHook();
  // Dropping the old connection keeps a previous control's later destruction from clearing the new
  // one.
  if (destroyed_connection_) disconnect(destroyed_connection_);
  control_ = control;
  if (control_) {
    destroyed_connection_ =
        connect(control_, &QObject::destroyed, this, [this] { HookChanged(kControlDestroyed); });
  }
  InstallHook();
}

void TControlHook::SetTargetKind(THookTarget target) {
  RemoveHook();
  target_ = target;
  InstallHook();
}

void TControlHook::HookChanged(int reason) {
  if (reason == kControlDestroyed) {
    RemoveHook();
    control_ = nullptr;
  } else if (reason == kRehook) {
    RemoveHook();
    InstallHook();
  }
}

bool TControlHook::HookWndProc(QObject*, QEvent*) {
  return false;
}

QList<QWidget*> TControlHook::HookSurfaces(QWidget* window) const {
  return {window};
}

void TControlHook::InstallHook() {
  QWidget* target = nullptr;
  if (target_ == THookTarget::htForm) {
    // The first form up the chain of owners, from the control or from this component.
    if (control_) {
      target = control_->window();
    } else {
      for (QObject* o = parent(); o && !target; o = o->parent()) {
        if (auto* w = qobject_cast<QWidget*>(o)) target = w->window();
      }
    }
    // The surfaces stay empty here because the earlier RemoveHook cleared them.
    if (!target) throw HookError();
  } else {
    target = control_;
  }
  // A control target without a control installs nothing and leaves hooked_ null.
  if (!target) return;
  hooked_ = target;
  for (QWidget* surface : HookSurfaces(target)) {
    surface->installEventFilter(this);
    surfaces_.append(surface);
  }
}

void TControlHook::RemoveHook() {
  for (const QPointer<QWidget>& surface : surfaces_) {
    // A surface that was already destroyed reads as null and is skipped.
    if (surface) surface->removeEventFilter(this);
  }
  surfaces_.clear();
  hooked_ = nullptr;
}

bool TControlHook::eventFilter(QObject* watched, QEvent* event) {
  // Once hooked_ is null, events take the base behaviour and are not stopped.
  if (hooked_) return HookWndProc(watched, event);
  return QObject::eventFilter(watched, event);
}

}  // namespace vornadel
