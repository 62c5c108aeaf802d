/*
 * Paints a list row as a single line of text, cut with an ellipsis when too long, and gives rows a
 * fixed height.
 */
#include "gui/screens/pages/plainrowdelegate.h"

#include "base/objects/cvpeerdata.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"
#include "models/dialogsroles.h"

#include <QPainter>

namespace cvd::gui {

PlainRowDelegate::PlainRowDelegate(int textRole, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_textRole(textRole)
{}

QString PlainRowDelegate::rowText(const QModelIndex& index) const
{
    // A negative role means that none was given. A given role wins even if its text is empty:
    // there is no falling back to the peer.
    if (m_textRole >= 0) {
        return index.data(m_textRole).toString();
    }
    if (const auto* peer =
            static_cast<base::CVPeerData*>(index.data(DialogsRoles::PeerRole).value<void*>())) {
        return peer->displayName();
    }
    return index.data(Qt::DisplayRole).toString();
}

void PlainRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        painter->fillRect(option.rect, QColor(242, 242, 242));
    }
    const StyleFont font(px(14), 0, 0);
    painter->setFont(font->font);
    painter->setPen(Qt::black);
    // The text is elided to the width it is drawn in: a row 200 wide leaves 168 at scale 1.
    const QRect text = option.rect.adjusted(px(16), 0, -px(16), 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      font->metrics.elidedText(rowText(index), Qt::ElideRight, text.width()));
}

// The width is passed through from the option, so just the height is decided here.
QSize PlainRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), px(RowHeight));
}

} // namespace cvd::gui
