#include "base/objects/videofileprobe.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace cvd::base {

namespace {

QThreadPool& videoProbeThread()
{
    static const std::unique_ptr<QThreadPool> pool = [] {
        auto made = std::make_unique<QThreadPool>();
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace

QFuture<VideoAttributes> probeVideoFile(const QString& path, int thumbnailSide)
{
    const auto promise = std::make_shared<QPromise<VideoAttributes>>();
    promise->start();
    videoProbeThread().start([promise, path, thumbnailSide] {
        VideoAttributes attributes = MediaProbe::fileVideoAttributes(path);
        QImage& frame = attributes.firstFrame;
        if (frame.width() > thumbnailSide || frame.height() > thumbnailSide) {
            frame = frame.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        promise->addResult(std::move(attributes));
        promise->finish();
    });
    return promise->future();
}

} // namespace cvd::base
