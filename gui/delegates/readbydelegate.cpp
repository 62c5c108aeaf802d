#include "gui/delegates/readbydelegate.h"

#include "base/objects/cvuser.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelmessagereadstatus.h"

#include <QPainter>

namespace cvd::gui {

ReadByDelegate::ReadByDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize ReadByDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(55));
}

void ReadByDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    painter->save();
    const QRect content = option.rect.adjusted(px(4), px(4), -px(8), -px(4));
    const QRect avatar(content.left() + px(4), content.top() + px(3), px(38), px(38));
    const QRect column = content.adjusted(px(38) + px(10) + px(4), 0, 0, -px(3));
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect.adjusted(0, 0, 0, -1), guiStyle().color(ColorSlot::HoveredRow).color());
    }
    const StyleFont avatarFont = rows::font(16, false, StyleFontData::Bold);
    if (auto* reader =
            static_cast<base::CVUser*>(index.data(ModelMessageReadStatus::UserRole).value<void*>())) {
        paintPeerAvatar(*painter, *reader, avatar, avatarFont, 0, int(AvatarShape::Circle));
        if (reader->isOnline()) {
            rows::paintAvatarDot(*painter, avatar, px(4), px(4), guiStyle().color(ColorSlot::Online).color());
        }
    } else {
        paintUnknownAvatar(*painter, avatar, avatarFont);
    }
    const StyleFont nameFont = rows::font(13, true);
    painter->setFont(nameFont->font);
    painter->setPen(Qt::black);
    painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter,
                      nameFont->metrics.elidedText(index.data(ModelMessageReadStatus::TitleRole).toString(),
                                                   Qt::ElideRight, qMax(column.width() - px(9), 0)));
    painter->restore();
}

} // namespace cvd::gui
