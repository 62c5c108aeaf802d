/*
 * Strips a QTimeEdit down to its text by giving the editor and its inner line edit a style with
 * empty drawing methods. The palette then supplies the text and selection colours.
 */
#include "gui/business/timeedit.h"

#include "gui/style/guistyle.h"

#include <QCommonStyle>
#include <QLineEdit>
#include <QLocale>

namespace cvd::gui {

namespace {

// Draws no frame, buttons or background, so that the editor shows its text alone.
class TimeInputStyle : public QCommonStyle
{
public:
    void drawPrimitive(PrimitiveElement, const QStyleOption*, QPainter*, const QWidget*) const override {}
    void drawControl(ControlElement, const QStyleOption*, QPainter*, const QWidget*) const override {}
    void drawComplexControl(ComplexControl, const QStyleOptionComplex*, QPainter*,
                            const QWidget*) const override
    {}
};

QStyle* timeInputStyle()
{
    // One style serves every editor and is kept for the life of the program, as
    // QWidget::setStyle() does not take ownership.
    static TimeInputStyle* style = new TimeInputStyle;
    return style;
}

QPalette timePalette(QPalette palette)
{
    // All three groups get the same colours, so the text looks alike with and without focus and
    // when disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight, guiStyle().color(ColorSlot::Accent).color());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Window, Qt::transparent);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    return palette;
}

} // namespace

TimeEdit::TimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    setStyle(timeInputStyle());
    // A style set on a widget does not pass to its children, so the line edit needs its own call.
    lineEdit()->setStyle(timeInputStyle());
    setDisplayFormat(QLocale::system().timeFormat(QLocale::ShortFormat));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setPalette(timePalette(palette()));
    lineEdit()->setPalette(timePalette(lineEdit()->palette()));
}

} // namespace cvd::gui
