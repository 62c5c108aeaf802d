#pragma once

#include <QString>

namespace cvd::gui {

// A playing time as mm:ss, or h:mm:ss from an hour on; negative times read as 00:00.
QString formatDuration(qint64 seconds);
// Transferred and total bytes in the unit the total calls for: "512 / 800 bytes", "0 / 1 Kb",
// "0.3 / 1.9 MB".
QString formatLoadProgress(qint64 done, qint64 total);

} // namespace cvd::gui
