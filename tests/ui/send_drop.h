// What the desktop shell sends when files are dropped on a widget, for tests of drop targets.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace vornadel::testing {

// The shell first enters the widget, then drops; the drop goes to whoever took the enter.
// True when both were accepted.
inline bool SendDrop(QWidget* widget, const QStringList& paths, QPoint point = QPoint(5, 7)) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return enter.isAccepted() && drop.isAccepted();
}

}  // namespace vornadel::testing
