/*
 * Combines a text field, an animated underline, a label and a calendar popup. Gaining the focus
 * grows the underline and emits focusIn, which opens the picker through a queued call; a day
 * picked there comes back through onDaySelected() into the field. Further date changes are passed
 * on to the picker while it is visible. The picker is a separate top-level window without a
 * parent, so this class hides it along with the field and disposes of it at the end. While it is
 * open, the field still paints itself as active even though the focus may have moved there.
 */
#include "gui/widgets/calendar/datetimeinput.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/cvdateedit.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/calendar/datetimeinputstyle.h"
#include "gui/widgets/scaledpx.h"

#include <QLineEdit>
#include <QPainter>
#include <QtMath>

namespace cvd::gui {

namespace {

constexpr int FocusMs = 180;
constexpr int PickerFadeMs = 120;
constexpr int HideFadeMs = 50;
constexpr int PickerGridWidth = 320;

const StyleColor& styleColor(ColorSlot slot)
{
    return guiStyle().color(slot);
}

int roundedMs(double ms)
{
    return int(std::lround(ms));
}

} // namespace

DateTimeInput::DateTimeInput(QWidget* parent, const QString& label, const StyleFont& inputFont,
                             const StyleFont& labelFont, int options)
    : QDateTimeEdit(parent)
    , m_label(label)
    , m_inputFont(inputFont)
    , m_labelFont(labelFont)
    , m_options(options)
    , m_lineWidth(guiStyle().metric(Metric::Spacing1))
    , m_labelGap(px(8))
    , m_underline(easeLinear, [this] { update(); })
    , m_picker(new DatePicker(PickerGridWidth, 0))
{
    m_underline.setValue(0);
    setStyle(DateTimeInputStyle::shared());
    lineEdit()->setStyle(DateTimeInputStyle::shared());
    setFont(inputFont->font);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setPalette(CVDateEdit::editorPalette());
    lineEdit()->setPalette(CVDateEdit::editorPalette());
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // With a label, the text is lifted off the underline by a gap and the line width.
    lineEdit()->setTextMargins(0, 0, 0, (options & ShowLabel) ? m_labelGap + m_lineWidth : 0);
    setAccessibleName(label);
    adjustSize();
    // Queued, so that the picker opens after the focus event has been fully handled and not in the
    // middle of it.
    connect(this, &DateTimeInput::focusIn, this, &DateTimeInput::openPicker, Qt::QueuedConnection);
    connect(m_picker, &DatePicker::daySelected, this, &DateTimeInput::onDaySelected);
    connect(this, &QDateTimeEdit::dateChanged, this, &DateTimeInput::onDateChanged);
}

DateTimeInput::~DateTimeInput()
{
    // No parent deletes the picker. The QPointer turns null if it was destroyed earlier, for which
    // the other methods check too.
    if (m_picker) {
        m_picker->deleteLater();
    }
}

void DateTimeInput::setError(bool error, const QString& text)
{
    if (error == m_error) {
        return;
    }
    m_error = error;
    m_errorText = text;
    update();
}

bool DateTimeInput::isPickerShown() const
{
    // A picker that is fading out counts as closed, although it is still visible.
    return m_picker && m_picker->isVisible() && m_picker->animationState() != CVAnimatedWidget::FadingOut;
}

// Measures from the bottom edge up to the bottom of the label. With a font height of 20, a line
// width of 1 and px(n) equal to n, that is 20 + 8 + 1 + 8 - 2 = 35; the height hint of 55 leaves
// another 20 above it for the label.
int DateTimeInput::lineGap() const
{
    return m_inputFont->height + m_labelGap + m_lineWidth + px(8) - px(2);
}

QSize DateTimeInput::sizeHint() const
{
    // Estimates the label from the average character width plus a tenth: 10 characters averaging 7
    // pixels give 77.
    const int labelWidth = int(std::lround(m_label.size() * m_inputFont->metrics.averageCharWidth() * 1.1));
    const int w = qMax(QDateTimeEdit::sizeHint().width(), labelWidth);
    if (m_options & ShowLabel) {
        return QSize(w, 2 * m_inputFont->height + m_labelGap + m_lineWidth + px(8) - px(2));
    }
    return QSize(w, m_inputFont->height + 8);
}

QSize DateTimeInput::minimumSizeHint() const
{
    return sizeHint();
}

void DateTimeInput::focusInEvent(QFocusEvent* event)
{
    const int w = width();
    const int c = m_underline.value();
    QDateTimeEdit::focusInEvent(event);
    // The time shrinks with the distance left, so the line keeps its speed: from 50 to 200 pixels
    // takes 150 * 180 / 200 = 135 ms. A width of zero is skipped because it is the divisor.
    if (w > 0) {
        m_underline.animate(c, w, roundedMs(double(w - c) * FocusMs / w));
    }
    emit focusIn();
}

void DateTimeInput::focusOutEvent(QFocusEvent* event)
{
    const int c = m_underline.value();
    QAbstractSpinBox::focusOutEvent(event);
    // While the picker is open the line stays as it is, since the focus has only moved on to the
    // popup.
    if (!isPickerShown() && width() > 0) {
        m_underline.animate(c, 0, roundedMs(double(c) * FocusMs / width()));
    }
    emit focusOut();
}

void DateTimeInput::openPicker()
{
    // The call arrives through the event queue, so the field may have been hidden since. A picker
    // in mid-animation is left alone, as is a field that is read-only or shows no day.
    if (!m_picker || !(displayedSections() & QDateTimeEdit::DaySection) || isReadOnly() ||
        !m_picker->isIdle() || !isVisible()) {
        return;
    }
    // geometry() is relative to the parent, so the parent has to map it to the screen. A field
    // without a parent uses its own top left corner.
    const QPoint anchor(geometry().left() - 8, geometry().bottom());
    m_picker->popupAt(parentWidget() != nullptr ? parentWidget()->mapToGlobal(anchor)
                                                : mapToGlobal(QPoint()));
}

void DateTimeInput::onDaySelected(QDate date)
{
    m_picker->hideAnimated(PickerFadeMs);
    setDate(date);
}

void DateTimeInput::onDateChanged(QDate date)
{
    if (m_picker && m_picker->isVisible()) {
        m_picker->setSelectedDate(date);
    }
}

void DateTimeInput::hideEvent(QHideEvent* event)
{
    QDateTimeEdit::hideEvent(event);
    if (m_picker && m_picker->isVisible()) {
        m_picker->hideAnimated(HideFadeMs);
    }
}

void DateTimeInput::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class opens its own, as a widget can
        // have only one active painter at a time. The text is therefore drawn last, over the line
        // and label.
        QPainter painter(this);
        const bool active = hasFocus() || isPickerShown();
        if (!(m_options & NoUnderline)) {
            const int h = px(2) + m_lineWidth;
            const int y = rect().bottom() - h;
            painter.setPen(m_error ? styleColor(ColorSlot::InputError).pen()
                                   : styleColor(ColorSlot::InputFrame).pen());
            painter.drawLine(rect().left(), y, rect().right(), y);
            if (!isReadOnly() && active) {
                // A finished animation uses the current width instead of its end value, so the
                // line still spans the field after a resize.
                const int length = m_underline.isFinished() ? width() : m_underline.value();
                painter.setPen(QPen(m_error ? styleColor(ColorSlot::InputError).color()
                                            : styleColor(ColorSlot::InputFocus).color(),
                                    px(2), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawLine(rect().left(), y, rect().left() + length, y);
            }
        }
        if (m_options & ShowLabel) {
            const StyleColor& color = m_error  ? styleColor(ColorSlot::InputError)
                                      : active ? styleColor(ColorSlot::InputFocus)
                                               : styleColor(ColorSlot::InputPlaceholder);
            // An error text takes the label's place, cut to the width; without one the label stays
            // and only its colour changes.
            const QString text = m_error && !m_errorText.isEmpty()
                                     ? m_inputFont->metrics.elidedText(m_errorText, Qt::ElideRight, width())
                                     : m_label;
            painter.setFont(m_labelFont->font);
            painter.setPen(color.pen());
            painter.drawText(rect().adjusted(0, 0, 0, -lineGap()), Qt::AlignLeft | Qt::AlignBottom, text);
        }
    }
    QDateTimeEdit::paintEvent(event);
}

} // namespace cvd::gui
