/*
 * Turns error codes of OpenAL and FFmpeg into log lines. Both libraries are reached through
 * modules that may not be loaded, and each function then still returns normally.
 */
#include "mmedia/mediaerrors.h"

#include "core/applog.h"
#include "mmedia/averrorline.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

#include "mmedia/openalapi.h"
#include "mmedia/openalmodule.h"

#include <QString>

namespace cvd::mmedia {

// Reading the error also clears it in OpenAL, so a second call reports only what happened since.
// Code 40962 is logged as 0xa002.
bool checkAlError(const char* message, ALCdevice* device)
{
    const OpenAlApi* api = OpenAlModule::instance().api();
    if (api == nullptr) {
        return false;
    }
    const int code = device != nullptr ? int(api->alcGetError(device)) : int(api->alGetError());
    if (code == 0) {
        return false;
    }
    log(logcat::Recorder, LogLevel::Error, 0,
        QStringLiteral("%0 (AL errno: 0x%1)")
            .replace(QLatin1String("%0"), QLatin1String(message))
            .replace(QLatin1String("%1"), QString::number(code, 16)));
    return true;
}

void logAvError(qint32 code, const char* message)
{
    // Stays empty for code 0 or without the module.
    char text[64] = {};
    if (code != 0) {
        if (const FFmpegModuleEntry* module = FFmpegModule::instance().entry()) {
            module->errorText(code, text, sizeof(text));
        }
    }
    log(logcat::AudioMixer, LogLevel::Error, 0, avErrorLine(code, message, text));
}

} // namespace cvd::mmedia
