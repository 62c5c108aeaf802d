/*
 * Starts an asynchronous duration read from bytes or a file and passes the result, in whole
 * seconds, to the owner's callback through one reused watcher.
 */
#include "base/objects/durationprobe.h"

#include "base/objects/mediaprobe.h"
#include "base/objects/videofileprobe.h"

namespace cvd::base {

DurationProbe::DurationProbe(std::function<void(qint32 seconds)> onDuration)
    : m_onDuration(std::move(onDuration))
{}

DurationProbe::~DurationProbe() = default;

void DurationProbe::readData(const QByteArray& data)
{
    watch(probeDuration(data));
}

void DurationProbe::readFile(const QString& path)
{
    watch(probeFileDuration(path));
}

void DurationProbe::watch(const QFuture<qint64>& future)
{
    if (!m_watcher) {
        m_watcher = std::make_unique<QFutureWatcher<qint64>>();
        QObject::connect(m_watcher.get(), &QFutureWatcherBase::finished, m_watcher.get(), [this] {
            // A read can finish without a result; the callback then stays silent.
            if (m_watcher->future().resultCount() > 0) {
                m_onDuration(wholeSeconds(m_watcher->result()));
            }
        });
    }
    // The signal is connected before the future is set, so a read that is already finished is
    // reported too.
    m_watcher->setFuture(future);
}

} // namespace cvd::base
