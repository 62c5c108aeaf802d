/*
 * Answers whether a camera is present: an installed probe decides alone, otherwise the "video*"
 * entries of /dev are opened and queried one by one until the first capture device is found.
 */
#include "base/calls/videocapture.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cvd::base {

namespace {

std::function<bool()>& probeSlot()
{
    static std::function<bool()> probe;
    return probe;
}

bool isCaptureDevice(const QString& path)
{
    // Only V4L2 devices answer the query.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A node that cannot be opened, for lack of permission too, counts as no camera.
    if (fd < 0) {
        return false;
    }
    v4l2_capability caps{};
    const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    ::close(fd);
    if (!queried) {
        return false;
    }
    // The node's own capabilities when the driver reports them, else the whole device's.
    const quint32 own =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    // A camera's metadata node has neither bit among its own capabilities, so it is passed over
    // although the whole device captures.
    return (own & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

} // namespace

bool hasVideoCaptureDevice()
{
    if (const auto& probe = probeSlot()) {
        return probe();
    }
    return findVideoCaptureDevice(QStringLiteral("/dev"));
}

void setVideoCaptureProbe(std::function<bool()> probe)
{
    probeSlot() = std::move(probe);
}

bool findVideoCaptureDevice(const QString& folder)
{
    const QDir dir(folder);
    // Device nodes are listed only with QDir::System; QDir::Files alone would leave them out.
    const QStringList names = dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        if (isCaptureDevice(dir.filePath(name))) {
            return true;
        }
    }
    return false;
}

} // namespace cvd::base
