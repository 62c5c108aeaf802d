/*
 * Routes media questions to installed probes, with an image decoder as fallback for video
 * attributes. The four public queries share one process-wide set of probes, and each rejects empty
 * data or a missing file before calling one.
 */
#include "base/objects/mediaprobe.h"

#include "base/objects/abstractphoto.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <limits>

namespace cvd::base {

namespace {

MediaProbe::Probes& probes()
{
    static MediaProbe::Probes instance;
    return instance;
}

VideoAttributes fromFrame(const QImage& frame)
{
    VideoAttributes attributes;
    attributes.firstFrame = frame;
    attributes.width = frame.width();
    attributes.height = frame.height();
    return attributes;
}

qint32 clampedSeconds(qint64 seconds)
{
    return qint32(std::clamp<qint64>(seconds, 1, std::numeric_limits<qint32>::max()));
}

} // namespace

qint32 wholeSeconds(qint64 durationMs)
{
    return durationMs > 0 ? clampedSeconds(durationMs / 1000) : 0;
}

qint32 nearestSeconds(qint64 durationMs)
{
    // Dividing before rounding avoids the overflow that adding 500 to a huge length could cause.
    // 1499 ms gives 1 and 1500 ms gives 2, while 400 ms rounds to 0 and is raised to 1.
    return durationMs > 0 ? clampedSeconds(durationMs / 1000 + (durationMs % 1000 >= 500 ? 1 : 0)) : 0;
}

qint64 MediaProbe::duration(const QByteArray& data)
{
    if (data.isEmpty() || !probes().duration) {
        return 0;
    }
    return probes().duration(data);
}

VideoAttributes MediaProbe::videoAttributes(const QByteArray& data)
{
    if (data.isEmpty()) {
        return {};
    }
    return probes().attributes ? probes().attributes(data) : fromFrame(AbstractPhoto::decode(data));
}

qint64 MediaProbe::fileDuration(const QString& path)
{
    if (!QFileInfo::exists(path) || !probes().fileDuration) {
        return 0;
    }
    return probes().fileDuration(path);
}

VideoAttributes MediaProbe::fileVideoAttributes(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return {};
    }
    if (probes().fileAttributes) {
        return probes().fileAttributes(path);
    }
    QImageReader reader(path);
    // An image needing more memory than the limit fails to read, which yields a null frame with
    // zero sizes.
    reader.setAllocationLimit(AbstractPhoto::DecodeLimitMiB);
    return fromFrame(reader.read());
}

void MediaProbe::setProbes(Probes installed)
{
    // All four probes are replaced together, so one left empty here also drops its earlier
    // installation.
    probes() = std::move(installed);
}

} // namespace cvd::base
