#pragma once

#include "platform/shadow/shadowsurfaces.h"

namespace cvd::platform {

// On this desktop the window manager draws the main window's shadow (through its compositor), so
// the band surfaces exist only as records and are never shown.
class WmShadowSurfaces : public ShadowSurfaces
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
