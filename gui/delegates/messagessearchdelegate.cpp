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
#include "gui/text/searchterm.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelpeermessagessearch.h"
#include "models/searchheaders.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr RichTextOptions Line2Options{RichTextOptions::Multiline, 0, 0, 2};
// A found text further in than this starts the line a few words before it.
constexpr qsizetype LeadLength = 24;
constexpr qsizetype ContextLength = 12;

// The line of a found message and the found text in it: the whole query, else the first of its
// words the text holds.
struct HitLine
{
    QString text;
    TextRange found;
};

HitLine hitLine(const base::HistoryMessage& message, const QString& query)
{
    // A deleted or forwarded message shows a text of its own; the search went over the message's.
    const bool ownText =
        !message.text().isEmpty() && !message.isDeleted() && !message.isHidden() && !message.isForwarded();
    const QString text = ownText ? message.text() : message.previewText();
    const SearchTerm term = SearchTerm::find(text, query);
    const qsizetype at = term.at;
    if (at < 0) {
        return {message.previewText(), {}};
    }
    qsizetype start = 0;
    if (at > LeadLength) {
        start = at - ContextLength;
        const qsizetype space = text.indexOf(QLatin1Char(' '), start);
        if (space >= 0 && space < at) {
            start = space + 1;
        } else if (text.at(start).isLowSurrogate()) {
            ++start;
        }
    }
    const QString lead = start > 0 ? QString(QChar(0x2026)) : QString();
    const qsizetype from = at - start + lead.size();
    const qsizetype to = from + term.length;
    QString line = lead + text.mid(start, qMax<qsizetype>(to, base::HistoryMessage::MaxPreviewLength));
    if (to > 0xFFFF) {
        return {line, {}};
    }
    return {line, TextRange{quint16(from), quint16(to)}};
}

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
            const HitLine hit = hitLine(*message, index.data(ModelPeerMessagesSearch::QueryRole).toString());
            const RichText line2(font(13), hit.text, Line2Options);
            row.line2 = line2.isEmpty() ? nullptr : &line2;
            row.line2Marked = hit.found;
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
