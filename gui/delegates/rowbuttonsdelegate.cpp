#include "gui/delegates/rowbuttonsdelegate.h"

#include "gui/delegates/rowpainting.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>

#include <utility>

namespace cvd::gui {

RowButtonsDelegate::RowButtonsDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_acceptButtonRect(-px(14) - px(70), px(9), px(70), px(25))
    , m_moreButtonRect(-px(14) - px(30), px(9), px(30), px(25))
{}

QRect RowButtonsDelegate::acceptRect(const QRect& row) const
{
    return rows::atTopRight(m_acceptButtonRect, row);
}

QRect RowButtonsDelegate::moreRect(const QRect& row, const QModelIndex& index) const
{
    const int shift = showsAccept(index) ? px(70) + px(4) : 0;
    return rows::atTopRight(m_moreButtonRect.translated(-shift, 0), row);
}

void RowButtonsDelegate::setPressed(const QModelIndex& index, bool accept, bool more)
{
    m_acceptPressed = accept;
    m_morePressed = more;
    m_pressedIndex = index;
}

bool RowButtonsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return false;
    }
    const QPoint position = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(option.rect, index, position);
    case QEvent::MouseMove:
        if (m_acceptPressed && !acceptRect(option.rect).contains(position)) {
            m_acceptPressed = false;
            m_pressedIndex = QModelIndex();
        }
        if (m_morePressed && !moreRect(option.rect, index).contains(position)) {
            m_morePressed = false;
            m_pressedIndex = QModelIndex();
        }
        return false;
    case QEvent::MouseButtonRelease: {
        const bool sameRow = m_pressedIndex.isValid() && QModelIndex(m_pressedIndex) == index;
        const bool acceptPressed = std::exchange(m_acceptPressed, false);
        const bool morePressed = std::exchange(m_morePressed, false);
        m_pressedIndex = QModelIndex();
        if (!sameRow) {
            return false;
        }
        if (acceptPressed && acceptRect(option.rect).contains(position) && showsAccept(index)) {
            emit accepted(index);
            return true;
        }
        if (morePressed && moreRect(option.rect, index).contains(position)) {
            emit more(index);
            return true;
        }
        return releaseOnRow(index);
    }
    default:
        return false;
    }
}

} // namespace cvd::gui
