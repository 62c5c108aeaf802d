#include "base/objects/videofileprobe.h"

#include "base/objects/abstractphoto.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace cvd::base {

namespace {

QThreadPool& probeThread()
{
    static const std::unique_ptr<QThreadPool> pool = [] {
        auto made = std::make_unique<QThreadPool>();
        made->setMaxThreadCount(1);
        // No probe outlives the application: what waits is dropped, what runs ends first.
        qAddPostRoutine([] {
            probeThread().clear();
            probeThread().waitForDone();
        });
        return made;
    }();
    return *pool;
}

template <typename Result, typename Probe> QFuture<Result> onProbeThread(Probe probe)
{
    const auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    probeThread().start([promise, probe = std::move(probe)] {
        promise->addResult(probe());
        promise->finish();
    });
    return promise->future();
}

} // namespace

QFuture<VideoAttributes> probeVideoFile(const QString& path, int thumbnailSide)
{
    return onProbeThread<VideoAttributes>([path, thumbnailSide] {
        VideoAttributes attributes = MediaProbe::fileVideoAttributes(path);
        QImage& frame = attributes.firstFrame;
        if (frame.width() > thumbnailSide || frame.height() > thumbnailSide) {
            frame = frame.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return attributes;
    });
}

QFuture<VideoAttributes> probeVideoData(const QByteArray& data)
{
    return onProbeThread<VideoAttributes>([data] { return MediaProbe::videoAttributes(data); });
}

QFuture<qint64> probeDuration(const QByteArray& data)
{
    return onProbeThread<qint64>([data] { return MediaProbe::duration(data); });
}

QFuture<qint64> probeFileDuration(const QString& path)
{
    return onProbeThread<qint64>([path] { return MediaProbe::fileDuration(path); });
}

QFuture<QImage> decodePicture(const QByteArray& data)
{
    return onProbeThread<QImage>([data] { return AbstractPhoto::decode(data); });
}

} // namespace cvd::base
