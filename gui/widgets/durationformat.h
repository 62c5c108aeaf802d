#pragma once

#include <QString>

namespace cvd::gui {

// A time as mm:ss, or h:mm:ss from an hour on; negative times read as 00:00.
QString formatDuration(qint64 seconds);

} // namespace cvd::gui
