#pragma once

#include "platform/shadow/shadowbands.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>
#include <optional>

namespace cvd::platform {

class ShadowSurfaces;

// The main window's drop shadow: four bands on their own surfaces, repainted where their length
// changed, hidden while the window is minimized or maximized. GUI thread only.
class WindowShadow
{
public:
    enum class Mode
    {
        Restack,
        Hide,
        Update,
        UpdateAndShow,
    };

    explicit WindowShadow(std::unique_ptr<ShadowSurfaces> surfaces);
    ~WindowShadow();

    // Builds the bands from the style's corner image and makes the four surfaces; on a failure
    // nothing is left and later updates do nothing.
    bool create(const QImage& corner, qreal scale, const QSize& availableScreen, const QColor& color);
    void destroy();
    void setColor(const QColor& color);
    // The window's geometry in screen coordinates; without one the last stays.
    void update(Mode mode, const std::optional<QRect>& window = std::nullopt);

    // Whether the main window has its native window; before that every mode does nothing.
    void setWindowReady(bool ready) { m_windowReady = ready; }
    bool isHidden() const { return m_hidden; }
    const ShadowBands* bands() const { return m_bands.get(); }

private:
    void show();

    std::unique_ptr<ShadowSurfaces> m_surfaces;
    std::unique_ptr<ShadowBands> m_bands;
    QColor m_color = Qt::black;
    QRect m_window;
    bool m_windowReady = false;
    bool m_hidden = false;
};

} // namespace cvd::platform
