/*
 * Sets up a day-only editor that draws nothing but its text and shares its palette with the other
 * date field. The style and palette are given twice, because setStyle() on the spin box does not
 * reach the line edit inside it.
 */
#include "gui/widgets/calendar/cvdateedit.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/timeinputstyle.h"

#include <QLineEdit>

namespace cvd::gui {

CVDateEdit::CVDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setStyle(TimeInputStyle::shared());
    lineEdit()->setStyle(TimeInputStyle::shared());
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The arrow buttons are switched off here as well, so that the layout reserves no room for
    // them.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setPalette(editorPalette());
    lineEdit()->setPalette(editorPalette());
}

QPalette CVDateEdit::editorPalette()
{
    QPalette palette;
    palette.setColor(QPalette::All, QPalette::Highlight, guiStyle().color(ColorSlot::Accent).color());
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::All, QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::All, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::All, QPalette::Text, Qt::black);
    return palette;
}

} // namespace cvd::gui
