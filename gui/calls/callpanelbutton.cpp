/*
 * Lays out one slot of the panel and keeps its text in step with the icon button's checked state.
 * The constructor's flags decide whether the text is a label or a tooltip, and showText later
 * sends new text the same way. setChecked changes state and text together, then places the button
 * and tooltip again, as a resize does.
 */
#include "gui/calls/callpanelbutton.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

// With an empty text the slot gets neither label nor tooltip, so m_tooltip stays null and the
// tooltip code checks for that.
CallPanelButton::CallPanelButton(QWidget* panel, int width, const QString& text, const StylePixmap* icon,
                                 int size, const StyleColor& background, int flags, const StyleColor& hover)
    : CVWidget(panel)
    , m_panel(panel)
    , m_width(width)
    , m_text(text)
    , m_iconButton(new IconButton(this, icon != nullptr ? *icon : StylePixmap(), size, background,
                                  quint32(flags), hover))
{
    m_iconButton->setAccessibleName(text);
    if (!text.isEmpty()) {
        if (flags & LabelUnderFlag) {
            setLabelText(text);
            m_iconButton->setCheckedTextColor(StyleColor(Qt::white));
        } else {
            // The tooltip is a child of the panel's parent, so the panel's edges don't clip it
            // above the slot.
            m_tooltip =
                new ButtonTooltip(panel->parentWidget(), text, StyleFont(px(13), 0, 1), StyleColor(Qt::white),
                                  guiStyle().color(ColorSlot::CallPanelButton));
            m_tooltip->setArrowSide(ButtonTooltip::ArrowBottom);
            m_tooltip->hide();
        }
    }
    adjustSize();
}

QString CallPanelButton::currentText() const
{
    return m_iconButton->isChecked() && !m_checkedText.isEmpty() ? m_checkedText : m_text;
}

void CallPanelButton::setLabelText(const QString& text)
{
    m_iconButton->setLabel(text, StyleColor(Qt::white).darker(105), StyleFont(px(11), 0, 0), px(20));
}

void CallPanelButton::showText(const QString& text)
{
    m_iconButton->setAccessibleName(text);
    if (m_iconButton->options() & LabelUnderFlag) {
        setLabelText(text);
    } else if (m_tooltip != nullptr) {
        m_tooltip->setText(text);
        m_tooltip->adjustSize();
    }
}

// A state without its own text leaves the shown text as it is, while currentText falls back to
// m_text for a checked slot.
void CallPanelButton::updateText()
{
    const bool checked = m_iconButton->isChecked();
    if (checked && !m_checkedText.isEmpty()) {
        showText(m_checkedText);
    } else if (!checked && !m_text.isEmpty()) {
        showText(m_text);
    }
}

void CallPanelButton::setChecked(bool checked)
{
    // Handlers of the button's toggle don't run for a state set by code. The earlier blocking
    // state is restored, so a caller's own block survives.
    const bool blocked = m_iconButton->blockSignals(true);
    m_iconButton->setChecked(checked);
    m_iconButton->blockSignals(blocked);
    if ((checked ? m_checkedText : m_text).isEmpty()) {
        return;
    }
    updateText();
    // The new label can change the button's width, so it is resized before it is centred again.
    m_iconButton->adjustSize();
    placeIconButton();
    placeTooltip();
}

// Centres the tooltip over the slot, overlapping its top by px(6), and keeps it inside the panel's
// right edge. In a panel 400 wide, a slot at 340 of width 60 would put a tooltip of width 100 at
// 320; it goes to 300. The point is computed in panel coordinates and mapped to the panel's
// parent, where the tooltip lives.
void CallPanelButton::placeTooltip()
{
    if (m_tooltip == nullptr) {
        return;
    }
    const int top = y() + px(6) - m_tooltip->height();
    const int left = qMin(x() + (width() - m_tooltip->width()) / 2, m_panel->width() - m_tooltip->width());
    m_tooltip->move(m_panel->mapToParent(QPoint(left, top)));
}

QSize CallPanelButton::sizeHint() const
{
    return QSize(m_width, m_iconButton->height());
}

void CallPanelButton::enterEvent(QEnterEvent* event)
{
    CVWidget::enterEvent(event);
    if (m_tooltip != nullptr) {
        placeTooltip();
        m_tooltip->show();
        m_tooltip->raise();
    }
}

void CallPanelButton::leaveEvent(QEvent* event)
{
    CVWidget::leaveEvent(event);
    if (m_tooltip != nullptr) {
        m_tooltip->hide();
    }
}

void CallPanelButton::placeIconButton()
{
    m_iconButton->move((width() - m_iconButton->width()) / 2, 0);
}

void CallPanelButton::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    placeIconButton();
    placeTooltip();
}

} // namespace cvd::gui
