#include "platform/linux/dbusnotificationservice.h"

#include "platform/linux/dbusnotificationpresenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace cvd::platform {

DBusNotificationService::DBusNotificationService(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected()) {
        return;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface),
                                       QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QStringList> reply = *finished;
        if (reply.isValid()) {
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        }
        finished->deleteLater();
    });
}

bool DBusNotificationService::isAvailable() const
{
    QDBusConnectionInterface* bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (bus == nullptr) {
        return false;
    }
    const QString name = QLatin1String(Service);
    if (bus->isServiceRegistered(name)) {
        return true;
    }
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

NotificationPresenter* DBusNotificationService::createPresenter(QObject* parent)
{
    return new DBusNotificationPresenter(m_bus, m_bodyMarkup, parent);
}

} // namespace cvd::platform
