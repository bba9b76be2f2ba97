#include "components/desktop_notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace vornadel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kCapabilitiesTimeoutMs = 1000;

// A service that runs, or that the bus starts when it is called.
bool ServiceAvailable(const QDBusConnection& connection) {
  QDBusConnectionInterface* bus = connection.interface();
  if (bus == nullptr) return false;
  const QDBusReply<bool> registered = bus->isServiceRegistered(kService);
  if (registered.isValid() && registered.value()) return true;
  const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kService);
}

}  // namespace

bool DesktopNotifier::BodyTakesMarkup() {
  if (!body_markup_) {
    const QDBusMessage reply =
        connection_->call(QDBusMessage::createMethodCall(kService, kPath, kService,
                                                         QStringLiteral("GetCapabilities")),
                          QDBus::Block, kCapabilitiesTimeoutMs);
    // A service that does not answer is taken to read markup, as most do: an escaped text
    // shows at worst an entity, a text that is not escaped may show as markup.
    body_markup_ = reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                   reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
  }
  return *body_markup_;
}

bool DesktopNotifier::Notify(const QString& summary, const QString& body) {
  if (!connection_) connection_ = QDBusConnection::sessionBus();
  if (!connection_->isConnected() || !ServiceAvailable(*connection_)) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // The hint names the desktop entry, so that the desktop shows the program's name and icon.
  const QVariantMap hints = {{QStringLiteral("desktop-entry"), QStringLiteral("vornadel")}};
  call << QStringLiteral("Vornadel") << uint{0} << QStringLiteral("vornadel") << summary
       << (BodyTakesMarkup() ? body.toHtmlEscaped() : body) << QStringList() << hints << int{-1};
  return connection_->send(call);
}

}  // namespace vornadel
