#pragma once

#include <QtGlobal>

#include <AL/alc.h>

namespace cvd::mmedia {

// Logs the pending OpenAL error of the device (of the current context when null) with the message;
// true when there was one.
bool checkAlError(const char* message, ALCdevice* device = nullptr);

// Logs an FFmpeg failure with its code and FFmpeg's text for it; code 0 logs the message alone.
void logAvError(qint32 code, const char* message);

} // namespace cvd::mmedia
