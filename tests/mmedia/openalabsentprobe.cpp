// Run from a folder without the OpenAL module: what the sound's users do without it. Prints one
// line of their results; a crash is the fault the caller looks for.
#include "mmedia/audioplaydevice.h"
#include "mmedia/mediaerrors.h"
#include "mmedia/openalcapturedevice.h"
#include "mmedia/openalmodule.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cvd::mmedia::AudioPlayDevice* device = cvd::mmedia::AudioPlayDevice::instance();
    device->openOnFirstUse({{0, QStringLiteral(":/no/sound.wav")}});
    const bool played = device->playSound(0, false);
    const bool streamed = device->prepareStream();
    const bool opened = device->isOpened();
    cvd::mmedia::OpenAlCaptureDevice microphone;
    const bool recorded = microphone.open(microphone.defaultDeviceName(), 48000, 960);
    const bool error = cvd::mmedia::checkAlError("probe");
    const bool found = cvd::mmedia::OpenAlModule::instance().api() != nullptr;
    std::printf("module %d opened %d played %d streamed %d recorded %d error %d\n", found, opened, played,
                streamed, recorded, error);
    return 0;
}
