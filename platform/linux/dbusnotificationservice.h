#pragma once

#include <QDBusConnection>
#include <QObject>

namespace cvd::platform {

class NotificationPresenter;

// The desktop's notification service (org.freedesktop.Notifications) on a bus: whether it is
// there, whether it reads markup in the body, and presenters that show through it.
class DBusNotificationService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* Service = "org.freedesktop.Notifications";
    static constexpr const char* Path = "/org/freedesktop/Notifications";
    static constexpr const char* Interface = "org.freedesktop.Notifications";

    explicit DBusNotificationService(const QDBusConnection& bus, QObject* parent = nullptr);

    // The service runs or the bus can start it.
    bool isAvailable() const;
    bool bodyMarkup() const { return m_bodyMarkup; }
    NotificationPresenter* createPresenter(QObject* parent);

private:
    QDBusConnection m_bus;
    bool m_bodyMarkup = false;
};

} // namespace cvd::platform
