/*
 * Shows the current row of a model on a button and opens a popup list to change it. A click runs
 * showPopup, which sizes and places the list; a click on a row closes it and goes through
 * setCurrentIndex, which updates the list, the label and the icon and emits selectionChanged.
 * setModel and setPopup keep m_model equal to the popup's model, since setCurrentIndex accepts
 * only indexes of m_model. The combo box owns its popup and releases it when it is replaced or the
 * box is destroyed.
 */
#include "gui/widgets/popups/combobox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/popups/popupat.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/scaledpx.h"

#include <QAbstractItemModel>
#include <QPainter>

#include <cmath>

namespace cvd::gui {

namespace {

constexpr int FadeOutMs = 120;

int iconWidth(IconSlot slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr ? icon->width() : 0;
}

} // namespace

ComboBox::ComboBox(QWidget* parent, const StyleColor& textColor, const StyleColor& inactiveTextColor,
                   const StyleFont& font, QAbstractItemDelegate* delegate, bool whiteArrow)
    : TextButton(parent, QString(), 0, textColor, inactiveTextColor, font, NoMaxWidth)
    , m_iconPadding(px(5))
    , m_whiteArrow(whiteArrow)
{
    m_popup = new PopupList(guiStyle().metric(Metric::ComboPopupWidth), delegate);
    preparePopup();
    connect(this, &AbstractButton::clicked, this, &ComboBox::showPopup);
}

ComboBox::~ComboBox()
{
    if (m_popup) {
        m_popup->deleteLater();
    }
}

// Runs only for the popup built in the constructor. One passed to setPopup gets the click
// connection there but keeps its own window flags and attributes.
void ComboBox::preparePopup()
{
    connect(m_popup, &PopupList::clicked, this, &ComboBox::onPopupClicked);
    // A real popup: an outside click closes it.
    m_popup->setWindowFlags(Qt::Popup | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                            Qt::NoDropShadowWindowHint);
    m_popup->setAttribute(Qt::WA_MouseTracking);
}

void ComboBox::setModel(QAbstractItemModel* model)
{
    if (model == m_model || !m_popup) {
        return;
    }
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    m_popup->setModel(model);
    // A model without rows makes the button inactive, which also drops the arrow in paintEvent.
    setActive(model != nullptr && model->rowCount(QModelIndex()) != 0);
}

void ComboBox::setPopup(PopupList* popup)
{
    // Setting the same popup again must stop here, or the next step would delete the one being
    // kept.
    if (popup == m_popup) {
        return;
    }
    if (m_popup) {
        m_popup->deleteLater();
    }
    m_popup = popup;
    // Without a popup, showing and hiding do nothing and setModel ignores its argument.
    if (!m_popup) {
        return;
    }
    connect(m_popup, &PopupList::clicked, this, &ComboBox::onPopupClicked);
    QAbstractItemModel* model = m_popup->model();
    // The new popup's model takes over from the one set before, even when it is null.
    if (model != m_model) {
        if (m_model) {
            disconnect(m_model, nullptr, this, nullptr);
        }
        m_model = model;
        setActive(model != nullptr && model->rowCount(QModelIndex()) != 0);
    }
}

void ComboBox::setCurrentIndex(const QModelIndex& index)
{
    // An invalid index, or one from another model such as a proxy's source, only changes the label
    // to "None"; m_current and the icon stay. selectionChanged goes out in both cases, carrying
    // the index as given.
    if (index.isValid() && m_model && index.model() == m_model) {
        m_current = index;
        if (m_popup) {
            m_popup->setCurrentIndex(index);
        }
        setText(index.data(Qt::DisplayRole).toString(), false);
        if (const StylePixmap* icon = iconFor(index)) {
            m_icon = *icon;
        }
        update();
    } else {
        setText(tr("None"), false);
    }
    emit selectionChanged(index);
}

void ComboBox::setIcon(const StylePixmap& icon)
{
    m_icon = icon;
    update();
}

// Hands back m_icon itself, so with this version a selection keeps the icon given to setIcon.
const StylePixmap* ComboBox::iconFor(const QModelIndex&)
{
    return &m_icon;
}

void ComboBox::showPopup()
{
    if (!m_popup) {
        return;
    }
    const QPoint anchor = geometry().bottomLeft() - QPoint(px(8), 0);
    const QPoint global = parentWidget() != nullptr ? parentWidget()->mapToGlobal(anchor) : anchor;
    const QSize hint = m_popup->sizeHint();
    // A negative hint means no preference. The height then stays as it is, and the width becomes
    // the button's plus a shadow on each side: 120 with a shadow of 8 gives 136.
    const int h = hint.height() < 0 ? m_popup->height() : hint.height();
    const int w = hint.width() < 0 ? width() + 2 * guiStyle().metric(Metric::SmallShadow) : hint.width();
    m_popup->resize(w, h);
    popupAt(m_popup, global);
}

void ComboBox::hidePopup(bool animated)
{
    if (!m_popup) {
        return;
    }
    if (animated) {
        m_popup->hideAnimated(FadeOutMs);
    } else {
        m_popup->hide();
    }
}

void ComboBox::onPopupClicked(const QModelIndex& index)
{
    // Closing first means that listeners to selectionChanged run with the popup already gone.
    hidePopup(false);
    setCurrentIndex(index);
}

QRect ComboBox::textRect() const
{
    const int p = m_iconPadding;
    QRect r = contentRect();
    // With padding 5, a 16 wide icon and px(1) = 1, the text starts 5 + 16 + 5 + 1 = 27 from the
    // left, or 6 without an icon. The right side gives up the arrow and two paddings.
    r.setLeft(r.left() + p + (m_icon.isNull() ? 0 : m_icon.width() + p) + px(1));
    r.setRight(r.right() - (iconWidth(IconSlot::Dropdown) + 2 * p));
    if (font().isNull()) {
        return r;
    }
    const QString elided = font()->metrics.elidedText(text(), Qt::ElideRight, r.width());
    // The result hugs the elided text as drawn, not the whole area free for it; only a missing
    // font returns that area.
    return font()->metrics.boundingRect(r, alignment(), elided);
}

QSize ComboBox::sizeHint() const
{
    const int p = m_iconPadding;
    // The exact advance rounded up, so the text is not elided at the hinted width.
    const int advance =
        font().isNull() ? 0 : int(std::ceil(QFontMetricsF(font()->font).horizontalAdvance(text())));
    // For a 16 wide icon, padding 5, an advance of 50 and an 8 wide arrow, this is 26 + 50 + 8 +
    // 10 + 5 + 1 = 100. The parts must keep covering what textRect takes away, or the text is
    // elided at its own hint.
    const int w = (m_icon.isNull() ? 0 : m_icon.width() + 2 * p) + advance + iconWidth(IconSlot::Dropdown) +
                  2 * p + px(5) + px(1);
    return QSize(w, TextButton::sizeHint().height());
}

void ComboBox::paintEvent(QPaintEvent* event)
{
    TextButton::paintEvent(event);
    QPainter painter(this);
    const QRect content = contentRect();
    if (!m_icon.isNull()) {
        painter.drawPixmap(content.left() + px(5), content.top() + (content.height() - m_icon.height()) / 2,
                           m_icon.pixmap());
    }
    // The icon is painted in either state, the arrow only while there is something to open.
    if (!isActive()) {
        return;
    }
    const StylePixmap* arrow =
        guiStyle().icon(m_whiteArrow ? IconSlot::DropdownArrowWhite : IconSlot::DropdownArrow);
    if (arrow != nullptr && !arrow->isNull()) {
        painter.drawPixmap(content.topRight().x() - arrow->width() - px(5),
                           content.top() + (content.height() - arrow->height()) / 2, arrow->pixmap());
    }
}

void ComboBox::resizeEvent(QResizeEvent* event)
{
    TextButton::resizeEvent(event);
    if (m_popup) {
        // Only the width follows the button here; showPopup sets both sizes again from the hint
        // before the list appears.
        m_popup->resize(width(), m_popup->height());
    }
}

void ComboBox::hideEvent(QHideEvent* event)
{
    TextButton::hideEvent(event);
    // The popup is a separate window and does not vanish with the button, so it is closed without
    // a fade.
    hidePopup(false);
}

} // namespace cvd::gui
