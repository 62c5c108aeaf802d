#pragma once

#include <QDBusConnection>
#include <QObject>

namespace cvd::platform {

// Reports system suspend and resume from logind's PrepareForSleep signal on the system bus, when
// logind is there.
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatcher(const QDBusConnection& bus = QDBusConnection::systemBus(),
                          QObject* parent = nullptr);

    bool isWatching() const { return m_watching; }

signals:
    void sleepingChanged(bool sleeping);

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    bool m_watching = false;
};

} // namespace cvd::platform
