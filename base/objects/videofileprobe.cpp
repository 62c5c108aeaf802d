#include "base/objects/videofileprobe.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/picturethreadseam.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace cvd::base {

namespace {

void drain(QThreadPool& pool)
{
    pool.clear();
    pool.waitForDone();
}

// One thread that takes its work in turn. No work outlives the application: what waits is
// dropped, what runs ends first.
std::unique_ptr<QThreadPool> oneThread(void (*drainAtExit)())
{
    auto made = std::make_unique<QThreadPool>();
    made->setMaxThreadCount(1);
    qAddPostRoutine(drainAtExit);
    return made;
}

QThreadPool& probeThread()
{
    static const std::unique_ptr<QThreadPool> pool = oneThread([] { drain(probeThread()); });
    return *pool;
}

// Pictures decode apart from the probes, each step of which may take its deadline.
QThreadPool& pictureThread()
{
    static const std::unique_ptr<QThreadPool> pool = oneThread([] { drain(pictureThread()); });
    return *pool;
}

template <typename Result, typename Work> QFuture<Result> onThread(QThreadPool& thread, Work work)
{
    const auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    // Work whose future was cancelled before its turn is not run: nobody waits for its answer.
    thread.start([promise, work = std::move(work)] {
        if (!promise->isCanceled()) {
            promise->addResult(work());
        }
        promise->finish();
    });
    return promise->future();
}

} // namespace

QFuture<VideoAttributes> probeVideoFile(const QString& path, int thumbnailSide)
{
    return onThread<VideoAttributes>(probeThread(), [path, thumbnailSide] {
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
    return onThread<VideoAttributes>(probeThread(), [data] { return MediaProbe::videoAttributes(data); });
}

QFuture<qint64> probeDuration(const QByteArray& data)
{
    return onThread<qint64>(probeThread(), [data] { return MediaProbe::duration(data); });
}

QFuture<qint64> probeFileDuration(const QString& path)
{
    return onThread<qint64>(probeThread(), [path] { return MediaProbe::fileDuration(path); });
}

QFuture<QImage> decodePicture(const QByteArray& data)
{
    return onThread<QImage>(pictureThread(), [data] { return AbstractPhoto::decode(data); });
}

QFuture<void> onPictureThread(std::function<void()> work)
{
    const auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    pictureThread().start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return promise->future();
}

} // namespace cvd::base
