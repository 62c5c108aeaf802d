#include "platform/shadow/windowshadow.h"

#include "platform/shadow/shadowsurfaces.h"

namespace cvd::platform {

WindowShadow::WindowShadow(std::unique_ptr<ShadowSurfaces> surfaces)
    : m_surfaces(std::move(surfaces))
{}

WindowShadow::~WindowShadow()
{
    destroy();
}

bool WindowShadow::create(const QImage& corner, qreal scale, const QSize& availableScreen,
                          const QColor& color)
{
    destroy();
    m_color = color;
    for (int band = 0; band < 4; ++band) {
        if (!m_surfaces->create(band)) {
            for (int made = 0; made < band; ++made) {
                m_surfaces->destroy(made);
            }
            return false;
        }
    }
    m_bands = std::make_unique<ShadowBands>(ShadowProfile::fromCorner(corner, scale), availableScreen, scale,
                                            color);
    return true;
}

void WindowShadow::destroy()
{
    if (!m_bands) {
        return;
    }
    for (int band = 0; band < 4; ++band) {
        m_surfaces->destroy(band);
    }
    m_bands.reset();
}

void WindowShadow::setColor(const QColor& color)
{
    m_color = color;
    if (!m_bands) {
        return;
    }
    m_bands->setColor(color);
    update(Mode::Update);
}

void WindowShadow::update(Mode mode, const std::optional<QRect>& window)
{
    if (!m_windowReady || !m_bands) {
        return;
    }
    switch (mode) {
    case Mode::Restack:
        for (int band = 0; band < 4; ++band) {
            m_surfaces->restack(band);
        }
        return;
    case Mode::Hide:
        if (!m_hidden) {
            for (int band = 0; band < 4; ++band) {
                m_surfaces->setVisible(band, false);
            }
            m_hidden = true;
        }
        return;
    case Mode::Update:
    case Mode::UpdateAndShow:
        break;
    }
    const QPoint previous = m_window.topLeft();
    if (window) {
        m_window = *window;
    }
    const ShadowBands::Change change = m_bands->update(m_window.size());
    const bool windowMoved = m_window.topLeft() != previous;
    for (int band = 0; band < 4; ++band) {
        const QRect geometry = m_bands->geometry(band).translated(m_window.topLeft());
        if (change.repainted[band]) {
            m_surfaces->present(band, m_bands->image(band), geometry);
        } else if (change.moved[band] || windowMoved) {
            m_surfaces->move(band, geometry.topLeft());
        }
    }
    if (mode == Mode::UpdateAndShow && m_hidden) {
        show();
    }
}

void WindowShadow::show()
{
    for (int band = 0; band < 4; ++band) {
        m_surfaces->setVisible(band, true);
        m_surfaces->restack(band);
    }
    m_hidden = false;
}

} // namespace cvd::platform
