/*
 * Wraps a date editor, which can't be empty itself, into a field that can be. The editor holds a
 * date even when the field has none, and m_empty alone decides whether that date counts, what
 * date() returns and which children are visible. A focus taken by the box is handed on to the
 * editor, whose focus changes come back through the event filter and animate the colours. Because
 * changing the editor's date can clear m_empty through dateChanged, code that empties the field
 * has to set the flag after the date.
 */
#include "gui/widgets/calendar/dateinput.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/cvdateedit.h"
#include "gui/widgets/iconbutton.h"

#include <QFocusEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int FocusMs = 180;
constexpr float TintThreshold = 0.85f;

const StyleColor& styleColor(ColorSlot slot)
{
    return guiStyle().color(slot);
}

IconButton* makeClearButton(QWidget* parent)
{
    const StylePixmap& icon = *guiStyle().icon(IconSlot::CloseSmallAlt);
    auto* button = new IconButton(parent, icon, int(icon.width() * 1.5), styleColor(ColorSlot::BlueGrey), 0,
                                  styleColor(ColorSlot::Accent));
    button->setTint(true, styleColor(ColorSlot::LightGreyBackground), TintThreshold);
    button->setAccessibleName(DateInput::tr("Clear the date"));
    return button;
}

} // namespace

DateInput::DateInput(QWidget* parent, const StyleFont& font)
    : CVWidget(parent)
    , m_font(font)
    , m_fillColor([this] { update(); })
    , m_borderColor([this] { update(); })
    , m_edit(new CVDateEdit(this))
    , m_clearButton(makeClearButton(this))
{
    m_edit->setFont(font->font);
    m_edit->installEventFilter(this);
    m_fillColor.setColor(styleColor(ColorSlot::LightGreyBackground));
    m_borderColor.setColor(styleColor(ColorSlot::LightGreyBackground).darker(101));
    connect(m_clearButton, &AbstractButton::clicked, this, &DateInput::clear);
    connect(m_edit, &QDateEdit::dateChanged, this, &DateInput::onDateChanged);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(tr("Date"));
    resize(sizeHint());
    // The signals are already connected, so this call can run onDateChanged() and mark the field
    // as filled. That is why m_empty is set to true again afterwards.
    m_edit->setDate(QDate::currentDate());
    m_edit->clearFocus();
    m_empty = true;
    m_clearButton->hide();
    m_edit->hide();
}

QDate DateInput::date() const
{
    return m_empty ? QDate() : m_edit->date();
}

void DateInput::setDate(QDate date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    // dateChanged fires only when the date differs from the one the editor holds. After clear()
    // the editor holds today, so setting today would emit nothing, and the flag and visibility are
    // therefore updated here too.
    m_edit->setDate(date);
    m_empty = false;
    updateVisibility();
}

void DateInput::clear()
{
    // Today becomes the starting point for the next edit. The order matters: this call may reset
    // m_empty through the signal, and losing the focus runs updateVisibility(), so the flag is set
    // and the visibility worked out once more at the end.
    m_edit->setDate(QDate::currentDate());
    m_edit->clearFocus();
    m_empty = true;
    updateVisibility();
    update();
}

void DateInput::setMinimumDate(QDate date)
{
    m_edit->setMinimumDate(date);
}

void DateInput::setMaximumDate(QDate date)
{
    m_edit->setMaximumDate(date);
}

// Leaves 12 pixels left and right of the editor and 5 above and below: a 90 by 20 editor gives 114
// by 30.
QSize DateInput::sizeHint() const
{
    const QSize editor = m_edit->sizeHint();
    return QSize(editor.width() + 2 * 12, editor.height() + 2 * 5);
}

QSize DateInput::minimumSizeHint() const
{
    return sizeHint();
}

void DateInput::onDateChanged(QDate date)
{
    m_empty = !date.isValid();
    updateVisibility();
}

void DateInput::updateVisibility()
{
    m_clearButton->setVisible(!m_empty);
    // An empty field keeps its editor while the user is in it; otherwise the editor hides and the
    // placeholder is painted in its place.
    m_edit->setVisible(!m_empty || m_edit->hasFocus());
}

void DateInput::onEditorFocus(bool in)
{
    if (in) {
        // Starting from the colour shown at this moment avoids a jump when the focus changes again
        // before the last animation has ended.
        m_fillColor.start(StyleColor(m_fillColor.current()), styleColor(ColorSlot::White), FocusMs);
        m_borderColor.start(StyleColor(m_borderColor.current()), styleColor(ColorSlot::Accent).lighter(120),
                            FocusMs);
        m_clearButton->setTint(true, styleColor(ColorSlot::White), TintThreshold);
    } else {
        m_fillColor.start(StyleColor(m_fillColor.current()), styleColor(ColorSlot::LightGreyBackground),
                          FocusMs);
        m_borderColor.start(StyleColor(m_borderColor.current()),
                            styleColor(ColorSlot::LightGreyBackground).darker(101), FocusMs);
        m_clearButton->setTint(true, styleColor(ColorSlot::LightGreyBackground), TintThreshold);
    }
    updateVisibility();
    update();
}

bool DateInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        // Qt has already moved the focus when these events arrive, so hasFocus() gives the new
        // state inside updateVisibility().
        if (event->type() == QEvent::FocusIn) {
            onEditorFocus(true);
        } else if (event->type() == QEvent::FocusOut) {
            onEditorFocus(false);
        }
    }
    return CVWidget::eventFilter(watched, event);
}

void DateInput::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    // The editor of an empty field is hidden, and a hidden widget can't take the focus right away,
    // so it is shown first.
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void DateInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal penWidth = guiStyle().scale() * 1.5;
    painter.setPen(QPen(m_borderColor.current(), penWidth));
    painter.setBrush(m_fillColor.current());
    // The outline is centred on the path, so half its width is taken off each side to keep it
    // inside the widget: at scale 1 the pen is 1.5 wide and the inset 0.75.
    const qreal half = penWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_empty && !m_edit->hasFocus()) {
        painter.setFont(m_font->font);
        painter.setPen(styleColor(ColorSlot::InputPlaceholder).pen());
        painter.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, tr("Not specified"));
    }
}

void DateInput::resizeEvent(QResizeEvent*)
{
    m_edit->move(5, (height() - m_edit->height()) / 2);
    m_clearButton->move(width() - 8 - m_clearButton->width(), (height() - m_clearButton->height()) / 2);
}

} // namespace cvd::gui
