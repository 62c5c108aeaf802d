#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/cvwidget.h"

#include <QImage>

namespace cvd::gui {

class StylePixmap;

// A row of stars filled up to a value, with an optional value text and count; an interactive
// rating lets the mouse choose the value, and the keyboard once Tab reaches it: the arrows by a
// step (a star without one), Home and End to its ends.
class Rating : public CVWidget
{
    Q_OBJECT

public:
    enum Flag
    {
        ShowCount = 1,
        ShowValue = 2,
        Interactive = 4,
    };

    Rating(QWidget* parent, int maxStars, const StylePixmap* star, const StyleColor& fillColor,
           const StyleColor& backgroundColor, const StyleFont& font, int spacing, int padding, int flags);

    // Repaints only; the size stays.
    void setValue(float value);
    float value() const { return m_value; }
    void setCount(int count);
    int count() const { return m_count; }
    void setSpacing(int spacing);
    // Chosen values are rounded up to it; 0 keeps them as the mouse gives them.
    void setStep(float step) { m_step = step; }
    int maxStars() const { return m_maxStars; }
    bool isInteractive() const { return m_flags & Interactive; }
    bool isHovering() const { return m_hovering; }
    float hoverValue() const { return m_hoverValue; }

    QString valueText() const;
    QString countText() const;
    static QString valueText(float value);
    static QString countText(int count);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();
    int textAdvance(const QString& text) const;

    int m_maxStars;
    QImage m_starMask;
    StyleColor m_fillColor;
    StyleColor m_backgroundColor;
    StyleFont m_font;
    int m_spacing;
    int m_padding;
    int m_flags;
    float m_value = 0.0f;
    int m_count = 0;
    bool m_hovering = false;
    float m_hoverValue = 0.0f;
    float m_step = 0.0f;
};

} // namespace cvd::gui
