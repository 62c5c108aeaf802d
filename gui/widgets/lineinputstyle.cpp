/*
 * Supplies one shared style object that draws no primitives and shifts the text rectangle of line
 * inputs, leaving other geometry to QCommonStyle.
 */
#include "gui/widgets/lineinputstyle.h"

#include "gui/style/guistyle.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace cvd::gui {

LineInputStyle* LineInputStyle::instance()
{
    // The guarded pointer turns null when the application deletes its child, so a later call
    // builds a new style instead of returning a dangling pointer.
    static QPointer<LineInputStyle> shared;
    if (shared.isNull()) {
        shared = new LineInputStyle;
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

void LineInputStyle::drawPrimitive(PrimitiveElement, const QStyleOption*, QPainter*, const QWidget*) const {}

QRect LineInputStyle::subElementRect(SubElement element, const QStyleOption* option,
                                     const QWidget* widget) const
{
    if (element == SE_LineEditContents && widget != nullptr) {
        return widget->rect().adjusted(-2, 0, 0, -guiStyle().metric(Metric::Spacing2));
    }
    return QCommonStyle::subElementRect(element, option, widget);
}

} // namespace cvd::gui
