#pragma once

#include <QtGlobal>

namespace cvd::config {

// The main window's remembered position and size.
struct WindowGeometry
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    bool maximized = false;

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

} // namespace cvd::config
