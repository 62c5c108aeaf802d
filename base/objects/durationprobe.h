#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QString>

#include <functional>
#include <memory>

namespace cvd::base {

// One media's duration read on the probe thread; a later read supersedes a running one, and the
// owner hears the seconds of a readable answer on its own thread.
class DurationProbe
{
public:
    explicit DurationProbe(std::function<void(qint32 seconds)> onDuration);
    ~DurationProbe();

    DurationProbe(const DurationProbe&) = delete;
    DurationProbe& operator=(const DurationProbe&) = delete;

    void readData(const QByteArray& data);
    void readFile(const QString& path);

private:
    void watch(const QFuture<qint64>& future);

    std::function<void(qint32)> m_onDuration;
    std::unique_ptr<QFutureWatcher<qint64>> m_watcher;
};

} // namespace cvd::base
