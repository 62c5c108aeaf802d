#pragma once

#include <QString>

namespace cvd::gui {

// "mm:ss" below an hour, "h:mm:ss" from an hour on.
QString formatMediaDuration(qint64 seconds);
// The transferred and the total size, as "1.5 MB / 3 MB".
QString formatLoadProgress(qint64 loaded, qint64 total);

} // namespace cvd::gui
