#pragma once

#include <QImage>
#include <QRect>

namespace cvd::platform {

// The four windows that carry the shadow bands (0 top, 1 right, 2 bottom, 3 left) beside the
// main window. Geometry is in screen coordinates.
class ShadowSurfaces
{
public:
    virtual ~ShadowSurfaces() = default;

    // Makes the band's window; false, with the reason logged, when that failed.
    virtual bool create(int band) = 0;
    virtual void destroy(int band) = 0;
    // Shows the top-left geometry.size() part of the image at the geometry.
    virtual void present(int band, const QImage& image, const QRect& geometry) = 0;
    virtual void move(int band, const QPoint& position) = 0;
    virtual void setVisible(int band, bool visible) = 0;
    // Places the band directly behind the main window.
    virtual void restack(int band) = 0;

protected:
    ShadowSurfaces() = default;
    ShadowSurfaces(const ShadowSurfaces&) = default;
    ShadowSurfaces& operator=(const ShadowSurfaces&) = default;
};

} // namespace cvd::platform
