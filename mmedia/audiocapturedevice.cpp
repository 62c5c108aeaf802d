/*
 * Hands out capture devices from a replaceable factory kept under a mutex, with OpenAL as the
 * fallback.
 */
#include "mmedia/audiocapturedevice.h"

#include "mmedia/openalcapturedevice.h"

#include <QMutex>
#include <QMutexLocker>

namespace cvd::mmedia {

namespace {

QMutex& factoryMutex()
{
    static QMutex mutex;
    return mutex;
}

AudioCaptureDevice::Factory& installedFactory()
{
    static AudioCaptureDevice::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<AudioCaptureDevice> AudioCaptureDevice::create()
{
    Factory factory;
    {
        // The factory is copied under the lock and called after it, so a factory that itself calls
        // setFactory() or create() does not deadlock.
        QMutexLocker locker(&factoryMutex());
        factory = installedFactory();
    }
    if (factory) {
        return factory();
    }
    return std::make_unique<OpenAlCaptureDevice>();
}

void AudioCaptureDevice::setFactory(Factory factory)
{
    QMutexLocker locker(&factoryMutex());
    installedFactory() = std::move(factory);
}

} // namespace cvd::mmedia
