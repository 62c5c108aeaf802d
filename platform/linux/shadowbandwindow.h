#pragma once

#include <QImage>
#include <QRasterWindow>

namespace cvd::platform {

// One band of the drop shadow: a frameless tool window with per-pixel alpha that takes no input
// and is not managed by the window manager, showing the top-left part of its band's image.
class ShadowBandWindow : public QRasterWindow
{
public:
    explicit ShadowBandWindow(int band);

    // Shows the image's top-left geometry.size() part at the geometry.
    void present(const QImage& image, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace cvd::platform
