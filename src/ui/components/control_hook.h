// TControlHook: watches every event of one control (or of the form that owns it) through an event
// filter, the Qt form of a window-procedure hook. TDropDst builds the drop target on it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

#include "common/translate.h"

namespace vornadel {

enum class THookTarget { htControl, htForm };

// The one error the window layer raises itself: a form target that cannot be found.
class HookError : public std::runtime_error {
 public:
  HookError() : std::runtime_error(N_("フック先を特定できません。")) {}
};

class TControlHook : public QObject {
  Q_OBJECT

 public:
  explicit TControlHook(QObject* parent = nullptr);
  ~TControlHook() override;

  QWidget* Control() const { return control_; }
  // Removes the current hook, stores the control and installs the hook. Throws HookError when
  // the target is the form and no form can be found.
  void SetControl(QWidget* control);
  THookTarget Target() const { return target_; }
  // The window currently hooked, or null.
  QWidget* HookedWindow() const { return hooked_; }

 protected:
  // Reasons for HookChanged.
  static constexpr int kControlDestroyed = 1;
  static constexpr int kRehook = 2;

  void SetTargetKind(THookTarget target);
  // Reason 1 forgets the control (it is being destroyed); reason 2 installs the hook again.
  virtual void HookChanged(int reason);
  // Receives every event of the hooked window; returning true stops it there. By default every
  // event goes on to the window.
  virtual bool HookWndProc(QObject* watched, QEvent* event);
  // The widgets that receive the events of the hooked window: the window itself by default.
  virtual QList<QWidget*> HookSurfaces(QWidget* window) const;

  void InstallHook();
  void RemoveHook();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> control_;
  THookTarget target_ = THookTarget::htControl;
  QPointer<QWidget> hooked_;
  QList<QPointer<QWidget>> surfaces_;
  QMetaObject::Connection destroyed_connection_;
};

}  // namespace vornadel
