#pragma once

#include "base/history/sharedmediatype.h"

#include <QString>

namespace cvd::gui {

// The name of a chat's media list, translated; "Unknown media" for other values.
QString mediaTypeName(base::SharedMediaType type);

} // namespace cvd::gui
