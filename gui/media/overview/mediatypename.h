#pragma once

#include <QString>

namespace cvd::gui {

// The name of a chat's media list (0 photos to 10 geo points), translated; "Unknown media" for
// other values.
QString mediaTypeName(int type);

} // namespace cvd::gui
