#pragma once

#include <QString>

namespace cvd::mmedia {

// The log line of an FFmpeg failure: the message, the code in base 16 as a signed number (-11
// reads -b) and FFmpeg's text for it; code 0 gives the message alone.
QString avErrorLine(qint32 code, const char* message, const char* text);

} // namespace cvd::mmedia
