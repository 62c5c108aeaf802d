/*
 * Paints a channel as an avatar, a badge and its name on one line, taking the channel and its
 * current state from the model's roles. The sizes belong together: the hint of px(54) less px(6)
 * above and below leaves the px(42) of the avatar, so a change to one needs the others.
 */
#include "gui/delegates/listedchanneldelegate.h"

#include "base/objects/cvconversationpeer.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/modellistedchannels.h"

#include <QPainter>

namespace cvd::gui {

ListedChannelDelegate::ListedChannelDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize ListedChannelDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(54));
}

void ListedChannelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    using namespace rows;
    auto* channel =
        static_cast<base::CVConversationPeer*>(index.data(ModelListedChannels::ObjectRole).value<void*>());
    // This return has to stay before save(): after it, the painter's saved state would be left
    // without its restore().
    if (channel == nullptr) {
        return;
    }
    painter->save();
    const bool current = index.data(ModelListedChannels::CurrentRole).toBool();
    const QRect content = option.rect.adjusted(px(6), px(6), -px(6), -px(6));
    const QRect avatar(content.topLeft(), QSize(px(42), px(42)));
    const QRect column = content.adjusted(px(42) + px(6) + px(6), 0, 0, 0);
    // The current state goes before hovering, which keeps the white name on the accent fill.
    if (current) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::Accent).color());
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    paintPeerAvatar(*painter, *channel, avatar, font(16, false, StyleFontData::Bold), 0,
                    int(AvatarShape::Circle));

    const StyleFont nameFont = font(13, true);
    int badgeWidth = 0;
    if (const StylePixmap* badge = icon(current ? IconSlot::BadgeChannelWhite : IconSlot::BadgeChannel)) {
        badgeWidth = badge->width();
        // Centres the badge against the name's line. With a descent of 3, a px(3) of 3, an ascent
        // of 12 and a badge 12 high, it lies 5 below the column's top.
        const int top =
            column.top() + (font(13)->descent + px(3) + nameFont->ascent - badge->height()) / 2 + px(3) - 1;
        painter->drawPixmap(column.left(), top, badge->pixmap());
    }
    painter->setFont(nameFont->font);
    painter->setPen(current ? QColor(Qt::white) : QColor(Qt::black));
    // Without a badge icon badgeWidth is 0 and the name moves left, still px(6) inside the column.
    painter->drawText(column.left() + badgeWidth + px(6), column.top() + px(3) + nameFont->ascent,
                      nameFont->metrics.elidedText(channel->displayName(), Qt::ElideRight,
                                                   qMax(column.width() - px(9) - badgeWidth - px(6), 0)));
    painter->restore();
}

} // namespace cvd::gui
