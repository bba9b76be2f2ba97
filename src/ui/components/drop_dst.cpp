#include "components/drop_dst.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "dialogs/user_dialogs.h"
#include "shared/text_edges.h"

namespace vornadel {

namespace {

// The full paths of the local files among the dropped items, in their order.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

TDropDst::TDropDst(UserDialogs* errors, QObject* parent) : TControlHook(parent), errors_(errors) {}

void TDropDst::SetAcceptDrop(bool accept) {
  if (accept == accept_drop_) return;
  accept_drop_ = accept;
  TellShell();
}

void TDropDst::SetTarget(THookTarget target) {
  SetTargetKind(target);
  TellShell();
}

void TDropDst::Retarget(QWidget* control, int tag) {
  SetAcceptDrop(false);
  SetControl(control);
  Tag = tag;
  SetAcceptDrop(true);
}

void TDropDst::HookChanged(int reason) {
  TControlHook::HookChanged(reason);
  TellShell();
}

QList<QWidget*> TDropDst::HookSurfaces(QWidget* window) const {
  // A drop lands on the part of a composite control under the pointer: the edit field of an
  // editable combo box, the viewport of a list or text box.
  QList<QWidget*> surfaces{window};
  if (auto* combo = qobject_cast<QComboBox*>(window); combo && combo->lineEdit()) {
    surfaces << combo->lineEdit();
  }
  if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) surfaces << area->viewport();
  return surfaces;
}

void TDropDst::TellShell() {
  // The hooked window accepts dropped files exactly when AcceptDrop is on.
  if (QWidget* window = HookedWindow()) {
    for (QWidget* surface : HookSurfaces(window)) surface->setAcceptDrops(accept_drop_);
  }
}

bool TDropDst::HookWndProc(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (accept_drop_ && !DroppedFiles(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = DroppedFiles(drop->mimeData());
      if (!accept_drop_ || files.isEmpty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      if (OnFileDrop) {
        const QPoint point = drop->position().toPoint();
        auto call = [&] { OnFileDrop(this, files, point.x(), point.y()); };
        if (errors_) {
          RunReported(*errors_, call);
        } else {
          call();
        }
      }
      return true;
    }
    default:
      return TControlHook::HookWndProc(watched, event);
  }
}

}  // namespace vornadel
