// Desktop notifications through the desktop's notification service (freedesktop notifications
// on the session bus, org.freedesktop.Notifications): a short note that the desktop shows
// while the user is in another window.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace vornadel {

class DesktopNotifier {
 public:
  // Uses the session bus, connected when the first note is sent.
  DesktopNotifier() = default;
  // Uses this bus (tests: a bus of their own).
  explicit DesktopNotifier(const QDBusConnection& connection) : connection_(connection) {}

  // Sends a note when a notification service runs on the bus, or the bus can start one; false
  // when there is none (or no bus), and then nothing happens. body is plain text: a service
  // that reads markup in it gets it escaped, so that a name is never taken for markup. Only
  // the service's capabilities are waited for (once, at most a second); the note is not.
  bool Notify(const QString& summary, const QString& body);

 private:
  bool BodyTakesMarkup();

  std::optional<QDBusConnection> connection_;
  std::optional<bool> body_markup_;
};

}  // namespace vornadel
