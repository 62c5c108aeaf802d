/*
 * Qt's D-Bus dispatch calls the public slots when a client's message arrives, and they append what
 * came to lists the test reads. The other direction is a hand-built signal sent over the same
 * connection. registerOnBus has to succeed before a client can reach the object by its service
 * name.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service of the test's own on a private bus: writes down what it is asked and
// sends the signals a user's actions would.
class RecordingNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
    };

    explicit RecordingNotificationService(const QDBusConnection& bus)
        : m_bus(bus)
    {}

    bool registerOnBus()
    {
        // The object is exported before the name is claimed, so a client that sees the name
        // already finds the object behind it.
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void invokeAction(uint id, const QString& key) { emitSignal(QStringLiteral("ActionInvoked"), id, key); }
    void closeByServer(uint id, uint reason) { emitSignal(QStringLiteral("NotificationClosed"), id, reason); }

    QList<Shown> shown;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("actions")};

public slots:
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int timeout)
    {
        shown.append({replacesId, summary, body, actions, timeout});
        // New ids count up from 1, as 0 means there is nothing to replace. Replacing notification
        // 1 returns 1 again and leaves the counter alone, so the next new one is 2.
        return replacesId != 0 ? replacesId : ++m_lastId;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return capabilities; }

private:
    template <typename... Args> void emitSignal(const QString& name, const Args&... args)
    {
        QDBusMessage message =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), name);
        ((message << args), ...);
        m_bus.send(message);
    }

    QDBusConnection m_bus;
    uint m_lastId = 0;
};
