#pragma once

#include <QCommonStyle>

namespace cvd::gui {

// The widget style of the program's line inputs: no panel and no frame, and the text laid out
// 2 pixels further left and a little above the bottom edge, where the inputs draw their lines.
class LineInputStyle : public QCommonStyle
{
    Q_OBJECT

public:
    // The one shared instance, owned by the application.
    static LineInputStyle* instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
};

} // namespace cvd::gui
