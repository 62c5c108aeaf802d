/*
 * Previews the user's camera through a capture-only connection that has this object as its event
 * receiver. start creates and configures the connection; the library then announces the camera's
 * renderer to onRendererChanged, which stores it under the mutex and passes it on. stop announces
 * a null renderer and tears the connection down, while the destructor tears it down without a
 * signal.
 */
#include "calls/localcamera.h"

#include "calls/callsmodule.h"
#include "calls/logcategories.h"
#include "core/applog.h"

namespace cvd::calls {

namespace {

constexpr qint32 PreviewFlags =
    rtclib::media::Camera | rtclib::media::NoRemoteVideo | rtclib::media::SendOnly;
static_assert(PreviewFlags == 194);

} // namespace

LocalCamera::LocalCamera() = default;

LocalCamera::~LocalCamera()
{
    // The connection goes first, because it was created with this object as its event receiver.
    release();
    QMutexLocker locker(&m_mutex);
    m_renderer.reset();
}

bool LocalCamera::start()
{
    if (m_connection) {
        return false;
    }
    m_connection = createRtcConnection(this, 0);
    if (!m_connection) {
        return false;
    }
    m_connection->setup(PreviewFlags);
    return true;
}

void LocalCamera::stop()
{
    if (!m_connection) {
        return;
    }
    emit rendererChanged(nullptr);
    release();
}

void LocalCamera::release()
{
    if (!m_connection) {
        return;
    }
    if (rtclib::VideoRendererPtr camera = m_connection->renderer(rtclib::LocalCameraRenderer)) {
        camera->stop();
    }
    m_connection->close();
    releaseRtcConnection(m_connection);
    m_connection = nullptr;
}

rtclib::VideoRendererPtr LocalCamera::renderer() const
{
    QMutexLocker locker(&m_mutex);
    return m_renderer;
}

void LocalCamera::onRendererChanged(rtclib::VideoRendererPtr renderer, rtclib::VideoRendererType type)
{
    if (type != rtclib::LocalCameraRenderer) {
        return;
    }
    {
        // The lock ends before the signal, so a directly connected receiver can call renderer()
        // without a deadlock.
        QMutexLocker locker(&m_mutex);
        m_renderer = renderer;
    }
    emit rendererChanged(renderer);
}

void LocalCamera::onError(const std::string& text)
{
    log(logcat::Camera, LogLevel::Error, 0,
        QStringLiteral("OnError(): %0").arg(QString::fromStdString(text)));
}

} // namespace cvd::calls
