#include "mmedia/mediaerrors.h"

#include "core/applog.h"
#include "mmedia/logcategories.h"

#include <AL/al.h>
#include <AL/alc.h>

extern "C" {
#include <libavutil/error.h>
}

#include <QString>

namespace cvd::mmedia {

bool checkAlError(const char* message, ALCdevice* device)
{
    const int code = device != nullptr ? int(alcGetError(device)) : int(alGetError());
    if (code == 0) {
        return false;
    }
    AppLog::instance()->write(logcat::Recorder, 3, true, 0,
                              QStringLiteral("%0 (AL errno: 0x%1)")
                                  .replace(QLatin1String("%0"), QLatin1String(message))
                                  .replace(QLatin1String("%1"), QString::number(code, 16)));
    return true;
}

void logAvError(qint32 code, const char* message)
{
    if (code == 0) {
        AppLog::instance()->write(logcat::AudioMixer, 3, true, 0, message);
        return;
    }
    char text[64] = {};
    av_strerror(code, text, sizeof(text));
    // The code in base 16 as a signed number: -11 reads -b.
    const QString hex =
        code < 0 ? QLatin1Char('-') + QString::number(-qint64(code), 16) : QString::number(code, 16);
    AppLog::instance()->write(
        logcat::AudioMixer, 3, true, 0,
        QStringLiteral("%1 (AV errno: 0x%2) %3").arg(QLatin1String(message), hex, QString::fromUtf8(text)));
}

} // namespace cvd::mmedia
