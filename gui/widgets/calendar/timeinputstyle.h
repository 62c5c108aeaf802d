#pragma once

#include <QCommonStyle>

namespace cvd::gui {

// The style of the date editors: it paints no frame, button or background, only the text.
class TimeInputStyle : public QCommonStyle
{
    Q_OBJECT

public:
    static TimeInputStyle* shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

} // namespace cvd::gui
