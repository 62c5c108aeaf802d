#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

namespace cvd::gui {

// A hint bubble: a rounded body with a drop shadow, one centred line of text and a small arrow on
// one side pointing at the button it explains. Its owner places, shows and hides it.
class ButtonTooltip : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    enum ArrowSide
    {
        ArrowLeft = 0,
        ArrowRight = 1,
        ArrowTop = 2,
        ArrowBottom = 3,
    };

    ButtonTooltip(QWidget* parent, const QString& text, const StyleFont& font, const StyleColor& textColor,
                  const StyleColor& background);

    QSize sizeHint() const override;
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    int arrowSide() const { return m_arrowSide; }
    void setArrowSide(int side);
    // The widget without the arrow strip; null for an unknown side.
    QRect bodyRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StyleFont m_font;
    StyleColor m_textColor;
    StyleColor m_background;
    int m_padding;
    int m_arrowSize;
    QString m_text;
    int m_arrowSide = ArrowLeft;
};

} // namespace cvd::gui
