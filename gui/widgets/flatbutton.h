#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

// The filled push button: a rounded rectangle in a background colour with an optional icon and a
// text whose colour follows the background's lightness. It sizes itself.
class FlatButton : public AbstractButton
{
    Q_OBJECT

public:
    enum SquareSide : quint32
    {
        SquareLeft = 0x1,
        SquareRight = 0x2,
    };

    FlatButton(QWidget* parent, const QString& text, const StyleColor& background, int horizontalPadding,
               int verticalPadding, const StyleFont& font, bool upperCase = false);

    const QString& text() const { return m_text; }
    void setText(const QString& text, bool relayout = true, bool upper = false);
    void setIcon(const StylePixmap& icon);
    void setSize(int w, int h);
    void setBackgroundColors(const StyleColor& background, const StyleColor& uncheckedBackground);
    // Kept until the next recomputation.
    void setTextColor(const StyleColor& color);
    void setLightTextColor(const StyleColor& color);
    void setLight(bool light);
    bool isLight() const { return m_light; }
    void setBorderColor(const StyleColor& color);
    void setRadius(int radius);
    void setSquareSides(quint32 sides);
    void setCentered(bool centered);
    void setHoverLightenFactor(int factor);
    // Applies to the background only; takes effect at the next repaint.
    void setOpacity(float opacity) { m_opacity = opacity; }

    const StyleColor& textColor() const { return m_textColor; }
    QColor currentColor() const { return m_animatedColor.current(); }
    // The unchecked background while checkable and unchecked, else the background.
    const StyleColor& currentBackground() const;

    QString accessibleText() const override;

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layout();
    void computeTextColor();
    int textAdvance() const;

    QString m_text;
    StylePixmap m_icon;
    StyleColor m_borderColor;
    StyleColor m_background;
    StyleColor m_uncheckedBackground;
    StyleColor m_lightTextColor;
    StyleColor m_textColor;
    AnimatedColor m_animatedColor;
    int m_horizontalPadding;
    int m_verticalPadding;
    StyleFont m_font;
    int m_hoverLighten = 120;
    int m_hoverDarken = 105;
    bool m_centered = true;
    bool m_light = false;
    quint32 m_squareSides = 0;
    int m_radius;
    float m_opacity = 1.0f;
};

} // namespace cvd::gui
