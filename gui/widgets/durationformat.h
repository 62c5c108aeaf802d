#pragma once

#include <QString>

namespace cvd::gui {

// A playback time as m:ss, or h:mm:ss from an hour on; negative times read as 0:00.
QString formatDuration(qint64 seconds);

} // namespace cvd::gui
