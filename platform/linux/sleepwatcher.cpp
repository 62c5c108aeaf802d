#include "platform/linux/sleepwatcher.h"

#include "core/applog.h"
#include "platform/logcategories.h"

namespace cvd::platform {

SleepWatcher::SleepWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
{
    QDBusConnection connection = bus;
    // QtDBus connects signals of the bus by their signatures only.
    m_watching = connection.isConnected() &&
                 connection.connect(QStringLiteral("org.freedesktop.login1"),
                                    QStringLiteral("/org/freedesktop/login1"),
                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                    QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void SleepWatcher::onPrepareForSleep(bool sleeping)
{
    log(logcat::System, LogLevel::Info, 1, sleeping ? "### system suspended ###" : "### system resumed ###");
    emit sleepingChanged(sleeping);
}

} // namespace cvd::platform
