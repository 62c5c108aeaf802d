/*
 * Follows the mouse over the text button of each row and turns a press and release into
 * actionClicked(). The view passes mouse events to editorEvent(), which tests them against the
 * subclass's hasAction() and actionRect() and keeps the hovered and pressed rows. paintAction()
 * reads the hovered row to underline its text. Until setAction() gives a text, nothing is painted
 * and no click is taken.
 */
#include "gui/delegates/abstractactiondelegate.h"

#include "gui/delegates/rowpainting.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

AbstractActionDelegate::AbstractActionDelegate(QObject* parent, bool hoverOnly)
    : QAbstractItemDelegate(parent)
    , m_hoverOnly(hoverOnly)
{
    // Leaving the view is noticed through this filter on the parent, since editorEvent() handles
    // just moves, presses and releases.
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
}

void AbstractActionDelegate::setAction(const ActionSpec& action)
{
    m_action = action;
    // Measured in the same size 13 font paintAction() draws with; the two have to change together,
    // or the clickable area no longer fits the text.
    m_actionBounds = rows::font(13)->metrics.boundingRect(action.text);
}

void AbstractActionDelegate::setHoveredIndex(const QModelIndex& index)
{
    // Moves within one button stop here and cause no repaint.
    if (QModelIndex(m_hoveredIndex) == index) {
        return;
    }
    // Stored as a persistent index, so it follows its row when the model inserts or removes others
    // and turns invalid when the row itself goes.
    m_hoveredIndex = index;
    if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
        view->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        view->viewport()->update();
    }
}

bool AbstractActionDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (m_action.text.isEmpty() || !hasAction(index)) {
        return false;
    }
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return false;
    }
    const bool inside = actionRect(option).contains(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseMove:
        setHoveredIndex(inside ? index : QModelIndex());
        return false;
    case QEvent::MouseButtonPress:
        if (inside) {
            m_pressedIndex = index;
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // A press on row 3 released on row 4 emits nothing. The pressed row is cleared before the
        // signal, so a slot finds no press pending.
        if (inside && QModelIndex(m_pressedIndex) == index) {
            m_pressedIndex = QModelIndex();
            emit actionClicked(index);
            return true;
        }
        m_pressedIndex = QModelIndex();
        return false;
    default:
        return false;
    }
}

bool AbstractActionDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Leave) {
        m_pressedIndex = QModelIndex();
        setHoveredIndex(QModelIndex());
    }
    // The leave event is just observed; false lets the parent handle it as usual.
    return false;
}

bool AbstractActionDelegate::paintAction(QPainter& painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (m_action.text.isEmpty() || !hasAction(index) ||
        (m_hoverOnly && !(option.state & QStyle::State_MouseOver))) {
        return false;
    }
    painter.setPen(m_action.color.pen());
    painter.setFont(
        rows::font(13, false, QModelIndex(m_hoveredIndex) == index ? StyleFontData::Underline : 0)->font);
    painter.drawText(QRectF(actionRect(option)), m_action.text);
    return true;
}

} // namespace cvd::gui
