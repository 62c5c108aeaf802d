#pragma once

#include "platform/notifications/notificationpresenter.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QTimer>

namespace cvd::platform {

// Shows the entries as desktop notifications over D-Bus, each replacing the one before, and closes
// the last one when it goes. A non-sticky entry ends by its own timer: a desktop that keeps its
// notifications never reports them closed.
class DBusNotificationPresenter : public NotificationPresenter
{
    Q_OBJECT

public:
    DBusNotificationPresenter(const QDBusConnection& bus, bool bodyMarkup, QObject* parent);
    ~DBusNotificationPresenter() override;

    void show(const NotificationEntry& entry) override;

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void end(NotificationAction action);
    // Closes the notification of the call still pending once the service answers it.
    void closeWhenKnown();

    QDBusConnection m_bus;
    bool m_bodyMarkup;
    uint m_id = 0;
    bool m_ended = true;
    QPointer<QDBusPendingCallWatcher> m_pending;
    QTimer m_expiry;
};

} // namespace cvd::platform
