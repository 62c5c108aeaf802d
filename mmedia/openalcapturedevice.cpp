/*
 * Records mono 16-bit sound through the OpenAL function table. open keeps one device handle, and
 * the other calls work on it or report failure when it is null. defaultDeviceName and open check
 * that the module loaded before they use al(), which dereferences the table; the rest take a
 * non-null handle as proof of that.
 */
#include "mmedia/openalcapturedevice.h"

#include "mmedia/mediaerrors.h"

#include "mmedia/openalapi.h"
#include "mmedia/openalmodule.h"

namespace cvd::mmedia {

OpenAlCaptureDevice::~OpenAlCaptureDevice()
{
    close();
}

QString OpenAlCaptureDevice::defaultDeviceName()
{
    if (OpenAlModule::instance().api() == nullptr) {
        return QString();
    }
    const ALCchar* name = al().alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

bool OpenAlCaptureDevice::open(const QString& name, qint32 sampleRate, qint32 bufferSamples)
{
    // Opening again must not leak the earlier handle.
    close();
    if (OpenAlModule::instance().api() == nullptr) {
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    // An empty name is passed as null, which asks OpenAL for the default capture device. The
    // buffer size counts samples, not bytes.
    m_device = al().alcCaptureOpenDevice(utf8.isEmpty() ? nullptr : utf8.constData(), ALCuint(sampleRate),
                                         AL_FORMAT_MONO16, ALCsizei(bufferSamples));
    m_bufferSamples = bufferSamples;
    return m_device != nullptr;
}

bool OpenAlCaptureDevice::isOpen() const
{
    return m_device != nullptr;
}

bool OpenAlCaptureDevice::start()
{
    if (m_device == nullptr) {
        return false;
    }
    al().alcCaptureStart(m_device);
    return !checkAlError("capture start failed", m_device);
}

void OpenAlCaptureDevice::stop()
{
    if (m_device != nullptr) {
        al().alcCaptureStop(m_device);
    }
}

void OpenAlCaptureDevice::close()
{
    if (m_device != nullptr) {
        al().alcCaptureStop(m_device);
        al().alcCaptureCloseDevice(m_device);
        // Makes a second close, such as the destructor's, do nothing.
        m_device = nullptr;
    }
}

qint32 OpenAlCaptureDevice::availableSamples()
{
    // -1 means failure, while 0 means nothing has been recorded yet.
    if (m_device == nullptr) {
        return -1;
    }
    ALCint available = 0;
    al().alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &available);
    if (checkAlError("(wrk) alcGetIntegerv(ALC_CAPTURE_SAMPLES)", m_device)) {
        return -1;
    }
    // Twice the buffer leaves room for a back end that rounds its buffer up.
    return qMin(qint32(available), 2 * m_bufferSamples);
}

bool OpenAlCaptureDevice::takeSamples(qint16* to, qint32 samples)
{
    if (m_device == nullptr) {
        return false;
    }
    al().alcCaptureSamples(m_device, to, ALCsizei(samples));
    return !checkAlError("(wrk) alcCaptureSamples", m_device);
}

} // namespace cvd::mmedia
