#pragma once

#include "platform/shadow/shadowsurfaces.h"

namespace cvd::platform {

// Where no band window can lie beside the main window (Wayland, where a client cannot place its
// windows, or no display at all) the bands are worked out but never shown: there is no shadow.
class NoShadowSurfaces : public ShadowSurfaces
{
public:
    bool create(int) override { return true; }
    void destroy(int) override {}
    void present(int, const QImage&, const QRect&) override {}
    void move(int, const QPoint&) override {}
    void setVisible(int, bool) override {}
    void restack(int) override {}
};

} // namespace cvd::platform
