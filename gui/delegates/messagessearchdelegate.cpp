#include "gui/delegates/messagessearchdelegate.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/avatarprovider.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/text/richtext.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelpeermessagessearch.h"
#include "models/searchheaders.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr RichTextOptions Line2Options{RichTextOptions::Multiline, 0, 0, 2};

} // namespace

MessagesSearchDelegate::MessagesSearchDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize MessagesSearchDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int height = px(68);
    return QSize(-1, index.data(ModelPeerMessagesSearch::HeaderRowRole).toBool() ? height / 2 : height);
}

void MessagesSearchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    using namespace rows;
    painter->save();
    const StyleFont avatarFont = font(16, false, StyleFontData::Bold);
    if (index.data(ModelPeerMessagesSearch::ChatRowRole).toBool()) {
        if (auto* peer = static_cast<base::CVPeerData*>(
                index.data(ModelPeerMessagesSearch::PeerRole).value<void*>())) {
            painter->fillRect(option.rect, guiStyle().color(ColorSlot::LightGreyBackground).color());
            const RowGeometry g(option.rect);
            TwoLineRow row;
            row.name = peer->displayName();
            row.nameColor = StyleColor(Qt::black);
            row.line2Color = guiStyle().color(ColorSlot::SecondaryText);
            row.badge = kindBadge(*peer, false);
            const RichText line2(font(13), tr("Search in this chat"), Line2Options);
            row.line2 = &line2;
            paintPeerAvatar(*painter, *peer, g.avatar, avatarFont, 0, int(AvatarShape::Circle));
            paintTwoLineRow(*painter, g, row);
        }
    } else if (index.data(ModelPeerMessagesSearch::HeaderRowRole).toBool()) {
        painter->setFont(font(13)->font);
        painter->setPen(guiStyle().color(ColorSlot::SecondaryText).color());
        painter->drawText(
            option.rect.adjusted(px(18), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            chatMessagesFoundHeader(index.data(ModelPeerMessagesSearch::TotalHitsRole).toInt()));
    } else if (auto* message = static_cast<base::HistoryMessage*>(
                   index.data(ModelPeerMessagesSearch::MessageRole).value<void*>())) {
        const base::History* history = message->history();
        const base::CVPeerData* chat = history != nullptr ? history->peer() : nullptr;
        if (chat != nullptr) {
            if (option.state & QStyle::State_MouseOver) {
                painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
            }
            const RowGeometry g(option.rect);
            TwoLineRow row;
            row.name = chat->displayName();
            row.nameColor = StyleColor(Qt::black);
            row.timeColor = guiStyle().color(ColorSlot::SecondaryText);
            row.line2Color = message->hasMedia() ? guiStyle().color(ColorSlot::Accent)
                                                 : guiStyle().color(ColorSlot::SecondaryText);
            row.prefixColor = guiStyle().color(ColorSlot::DialogText);
            row.time = rowTime(message->date());
            row.timeWidth = font(13, true)->metrics.horizontalAdvance(row.time);
            row.status = deliveryIcon(message, false);
            row.prefix = senderPrefix(message);
            const RichText line2(font(13), message->previewText(), Line2Options);
            row.line2 = line2.isEmpty() ? nullptr : &line2;
            if (base::CVSender* sender = message->sender()) {
                if (base::AvatarProvider* provider = sender->avatarProvider()) {
                    paintAvatar(*painter, *provider, g.avatar, avatarFont, 0, int(AvatarShape::Circle));
                }
            }
            paintTwoLineRow(*painter, g, row);
        }
    }
    painter->restore();
}

} // namespace cvd::gui
