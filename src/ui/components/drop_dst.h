// TDropDst: a drop target for files dragged from the desktop shell onto one field. The main
// window owns four (DropDst1 to DropDst4); each working tab moves them onto its own fields when
// it is shown: AcceptDrop off, control changed, tag set, AcceptDrop on.
#pragma once

#include <QStringList>
#include <functional>

#include "components/control_hook.h"

namespace vornadel {

class UserDialogs;

class TDropDst : public TControlHook {
  Q_OBJECT

 public:
  // Sender, the full paths of the dropped items in the shell's order, and the drop point in the
  // client coordinates of the window that received the drop.
  using TFileDropEvent =
      std::function<void(TDropDst* sender, const QStringList& files, int x, int y)>;

  // errors: where an error raised by the drop handler is reported (the general error report).
  explicit TDropDst(UserDialogs* errors, QObject* parent = nullptr);

  TFileDropEvent OnFileDrop;

  bool AcceptDrop() const { return accept_drop_; }
  void SetAcceptDrop(bool accept);
  void SetTarget(THookTarget target);

  // The tab number of the tab that placed this target (Split 0 ... Distribute 4).
  int Tag = 0;

  // Moves the target to another field as the tabs do: drops off, control changed, tag set,
  // drops on.
  void Retarget(QWidget* control, int tag);

 protected:
  void HookChanged(int reason) override;
  bool HookWndProc(QObject* watched, QEvent* event) override;
  QList<QWidget*> HookSurfaces(QWidget* window) const override;

 private:
  void TellShell();

  UserDialogs* errors_;
  bool accept_drop_ = true;
};

}  // namespace vornadel
