#pragma once

#include "gui/style/stylecolor.h"

#include <QPixmap>
#include <QPoint>

class QPainter;
class QRect;

namespace cvd::gui {

// The soft drop shadow and the rounded filled body of floating surfaces, built on resize from the
// style's shadow corner image and drawn with one pixmap per paint. Owners add 2 x shadowSize() to
// their size and inset their content by it.
class CVWidgetShadowImpl
{
public:
    // small: the small shadow of menus, lists and tooltips; else the large one of dialogs.
    explicit CVWidgetShadowImpl(bool small);
    virtual ~CVWidgetShadowImpl();

    // 0 while disabled, else the shadow thickness.
    int shadowSize() const;
    void setShadowEnabled(bool enabled) { m_enabled = enabled; }
    bool isShadowEnabled() const { return m_enabled; }
    void updateShadow(const QRect& rect, int radius);
    void paintShadow(QPainter& painter) const;
    // Takes effect at the next updateShadow.
    void setFillColor(const StyleColor& color) { m_fillColor = color; }
    const QPixmap& shadowPixmap() const { return m_shadow; }

private:
    QPoint m_origin;
    QPixmap m_shadow;
    StyleColor m_fillColor;
    bool m_enabled = true;
    bool m_small;
    double m_opacity = 0.5;
};

} // namespace cvd::gui
