#pragma once

#include "platform/notifications/notificationentry.h"

#include <QObject>

namespace cvd::platform {

// Shows one notification at a time for the notification manager and reports what ended it.
class NotificationPresenter : public QObject
{
    Q_OBJECT

public:
    static constexpr int ExpiryMs = 4500;

    using QObject::QObject;

    // Replaces whatever is shown; a non-sticky entry hides itself after ExpiryMs.
    virtual void show(const NotificationEntry& entry) = 0;

signals:
    // At most once per shown entry.
    void actionTriggered(cvd::platform::NotificationAction action);
};

} // namespace cvd::platform
