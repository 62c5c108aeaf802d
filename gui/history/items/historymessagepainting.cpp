/*
 * Paints a message row from the geometry that the last resizeGetHeight() left behind. paint()
 * works from back to front: bubble, outline, avatar and tail, headers, media, text, time,
 * reactions, and last the selection tint over all of it. The rectangles are relative to the row,
 * so each is moved down by the row's top before use. Nothing is measured anew for the layout, so a
 * changed message must be laid out before it is painted.
 */
#include "gui/history/items/historymessageview.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/avatarprovider.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojisprites.h"
#include "gui/history/items/forwardinfo.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/messagemetrics.h"
#include "gui/history/items/replyinfo.h"
#include "gui/style/antialiasingguard.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"

#include <QPainter>
#include <QPolygon>

#include <optional>

namespace cvd::gui {

using namespace messagemetrics;

namespace {

const StyleColor& bubbleFill(bool out)
{
    return guiStyle().color(out ? ColorSlot::OutgoingBubble : ColorSlot::IncomingBubble);
}

const StyleColor& bubbleShadow(bool out)
{
    return guiStyle().color(out ? ColorSlot::OutgoingBubbleShadow : ColorSlot::IncomingBubbleShadow);
}

QColor forwardColor(bool out)
{
    return out ? guiStyle().color(ColorSlot::LinkPreviewGreen).color()
               : guiStyle().color(ColorSlot::LinkPreviewBlue).color();
}

QColor outlineColor(bool out)
{
    return out ? guiStyle().color(ColorSlot::MessageGreen).color()
               : guiStyle().color(ColorSlot::Accent).color();
}

QColor chosenReactionColor(bool out)
{
    return out ? guiStyle().color(ColorSlot::MessageGreen).color()
               : guiStyle().color(ColorSlot::LinkPreviewBlue).color();
}

} // namespace

// The bubble is left out when emoji-only text or edge-to-edge media stands alone without a header.
// A message with neither text nor media still gets one, because its time needs a background.
bool HistoryMessageView::drawsBubble() const
{
    const HistoryMedia* media = shownMedia();
    const bool bare = (m_text.isEmpty() || m_text.isEmojiOnly()) && !hasHeader() &&
                      (media == nullptr || !media->isPadded()) && (!m_text.isEmpty() || media != nullptr);
    return !bare;
}

// In a run of messages from one sender only the last has a tail, next to the one avatar that is
// drawn. Pictures and emoji-only texts go without.
bool HistoryMessageView::drawsTail() const
{
    const base::CVPeerData* chat = peer();
    if (m_message->sender() == nullptr || (chat != nullptr && chat->isBookmarks()) || groupedWithNext()) {
        return false;
    }
    return (shownMedia() == nullptr || !hasVisualMedia() || showsSenderName()) && !m_text.isEmojiOnly();
}

void HistoryMessageView::paintTail(QPainter& painter, const QRect& avatar, const QRect& bubble,
                                   const StyleColor& fill) const
{
    const bool right = isOutgoingBubble();
    const int tail = historyPx(Tail);
    const int edge = right ? bubble.right() + 1 : bubble.left();
    const int centre = avatar.center().y();
    // The tip lies level with the avatar's centre and the base on the bubble's edge. With a left
    // edge at 50, a centre at 20 and a tail of 6 the corners are (44, 20), (50, 14) and (50, 26).
    const QPolygon triangle({QPoint(edge + (right ? tail : -tail), centre), QPoint(edge, centre - tail),
                             QPoint(edge, centre + tail)});
    const AntialiasingGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.brush());
    painter.drawPolygon(triangle);
}

void HistoryMessageView::paint(QPainter& painter, int top, quint8 state, TextRange selection)
{
    if (isHidden()) {
        return;
    }
    const bool out = isOutgoingBubble();
    const QRect bubble = bubbleRect().translated(0, top);
    const QRect inner = bubble.adjusted(historyPx(PadX), historyPx(PadY), -historyPx(PadX), -historyPx(PadY));
    const StyleColor& fill = bubbleFill(out);
    const int radius = historyPx(BubbleRadius);
    if (drawsBubble()) {
        paintRoundedBox(painter, bubble, fill, bubbleShadow(out), radius);
        // The corners on the avatar's side are tightened where the bubble meets another of its
        // group. A selected bubble keeps its full rounding, because the tint drawn at the end uses
        // the full radius.
        if ((state & Selected) == 0 && !hasVisualMedia()) {
            // About half the bubble's radius: radius 8 at scale 1 gives 0 + 4. The small square
            // painted with it covers the wider curve of the corner below it.
            const int r = int(0.5f * guiStyle().scale()) + radius / 2;
            const int side = 2 * r + historyPx(1);
            const AntialiasingGuard guard(painter);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill.brush());
            const bool right = out;
            const int x = right ? bubble.right() + 1 - side : bubble.left();
            if (groupedWithPrevious()) {
                painter.drawRoundedRect(QRect(x, bubble.top(), side, side), r, r);
            }
            if (groupedWithNext()) {
                painter.drawRoundedRect(QRect(x, bubble.bottom() + 1 - side, side, side), r, r);
            }
        }
    }
    if ((state & Outlined) != 0) {
        const AntialiasingGuard guard(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(outlineColor(out), 1.25 * guiStyle().scale(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel outwards on each side puts the centre of the stroke just outside the fill.
        painter.drawRoundedRect(QRectF(bubble).adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }
    bool tailDrawn = false;
    const QRect avatar = avatarRect().translated(0, top);
    if (!avatar.isEmpty() && !groupedWithNext()) {
        // sender() needs no check here, because avatarRect() is empty for a message without one.
        if (base::AvatarProvider* provider = m_message->sender()->avatarProvider()) {
            paintAvatar(painter, *provider, avatar, historyFont(14, false, StyleFontData::Bold), 0,
                        int(AvatarShape::Circle));
        }
        // The outline follows the bubble alone, so an outlined message has no tail.
        if (drawsTail() && (state & Outlined) == 0) {
            paintTail(painter, avatar, bubble, fill);
            // Remembered for the selection tint, which must cover the tail only if there is one.
            tailDrawn = true;
        }
    }
    int y = inner.top();
    if (showsSenderName()) {
        const StyleFont font = historyFont(13, true);
        // showsSenderName() has already made sure that this is not null.
        base::CVSender* sender = displayedSender();
        const base::CVPeerData* chat = peer();
        const int table = chat != nullptr && chat->isConversation() ? 1 : 0;
        base::AvatarProvider* provider = sender->avatarProvider();
        const int colour = provider != nullptr ? provider->placeholderColor(quint8(table)) : 0;
        painter.setPen(guiStyle().avatarColor(colour).pen());
        painter.setFont(font->font);
        // drawText() takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(inner.left(), y + font->ascent,
                         font->metrics.elidedText(sender->displayName(), Qt::ElideRight, inner.width()));
        y += font->height;
    }
    if (m_forward) {
        painter.setPen(forwardColor(out));
        m_forward->line().paint(painter, inner.left(), y, inner.width(), Qt::AlignLeft | Qt::AlignVCenter);
        // The height comes from resizeGetHeight(), which wrapped the line for the bubble's width.
        y += m_forward->height();
    }
    // y is not moved on after the reply: media and text get their places from mediaPosition() and
    // textRect(), which count the headers themselves.
    if (m_reply) {
        m_reply->paint(
            painter, inner.left(), y + historyPx(HeaderGap), inner.width(),
            QPen(forwardColor(out), 2 * guiStyle().scale(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    HistoryMedia* media = shownMedia();
    if (media != nullptr) {
        const QPoint at = mediaPosition();
        media->paint(painter, at.x(), at.y() + top);
    }
    if (!m_text.isEmpty()) {
        const QRect text = textRect().translated(0, top);
        painter.setPen(Qt::black);
        m_text.paint(painter, text.left(), text.top(), text.width(), Qt::AlignLeft | Qt::AlignVCenter, 0, -1,
                     selection);
    }
    // Media may keep the time to itself, but emoji-only text has it drawn in any case.
    if (media == nullptr || media->showsTime() || m_text.isEmojiOnly()) {
        const bool overMedia =
            (media != nullptr && media->timeOverMedia() && m_text.isEmpty()) || m_text.isEmojiOnly();
        // A multiple choice item has the time raised above its lowest part.
        const int lift = media != nullptr && media->type() == MediaMultiChoice ? historyPx(26) : 0;
        // right() and bottom() of a QRect name the last pixel inside, hence the + 1 to reach the
        // edge. Over media the box is also lifted by the inset, so that its dark background stays
        // clear of the border.
        const QRect timeRect(bubble.right() + 1 - m_timeWidth - historyPx(TimeInset),
                             bubble.bottom() + 1 - (overMedia ? historyPx(TimeInset) : 0) - lift -
                                 m_timeHeight,
                             m_timeWidth, m_timeHeight);
        paintTimeAndStatus(painter, timeRect, overMedia);
    }
    if (!m_message->reactions().isEmpty()) {
        paintReactions(painter, inner);
    }
    if ((state & Selected) != 0) {
        const StyleColor& overlay = guiStyle().color(ColorSlot::MessageBlue);
        // The tint goes over everything already painted at a quarter of its strength. The opacity
        // must return to 1 afterwards, or whatever the caller paints next would be faint too.
        painter.setOpacity(0.25);
        paintRoundedBox(painter, bubble, overlay, StyleColor(), radius);
        if (tailDrawn) {
            paintTail(painter, avatar, bubble, overlay);
        }
        painter.setOpacity(1.0);
    }
}

// Draws the time flush right and the delivery icon to the right of it. Over media both turn white
// on a half-transparent black box, since the picture behind may have any colour.
void HistoryMessageView::paintTimeAndStatus(QPainter& painter, const QRect& rect, bool overMedia) const
{
    const int pad = historyPx(TimePad);
    QRect inner = rect.adjusted(pad, pad, -pad, -pad);
    std::optional<IconSlot> icon;
    switch (delivery()) {
    case Delivery::None:
        break;
    case Delivery::Failed:
        icon = IconSlot::SendFailed;
        break;
    case Delivery::Read:
        icon = overMedia ? IconSlot::ReadWhite : IconSlot::Read;
        break;
    case Delivery::Sent:
        icon = overMedia ? IconSlot::SentWhite : IconSlot::Sent;
        break;
    case Delivery::Pending:
        icon = overMedia ? IconSlot::SendingClockWhite
                         : (isOutgoingBubble() ? IconSlot::SendingClockOut : IconSlot::SendingClock);
        break;
    }
    if (icon) {
        // The same icon width and gap were added to m_timeWidth during layout, so the text still
        // fits in what is left.
        inner.setRight(inner.right() - historyPx(StatusGap) - historyPx(StatusWidth));
    }
    if (overMedia) {
        const AntialiasingGuard guard(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawRoundedRect(rect, historyPx(3), historyPx(3));
        painter.setPen(Qt::white);
    } else {
        painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    }
    const StyleFont font = historyFont(13);
    painter.setFont(font->font);
    const int textWidth = font->metrics.horizontalAdvance(m_timeText);
    painter.drawText(inner.right() + 1 - textWidth, inner.bottom() + 1 - font->descent, m_timeText);
    if (icon) {
        if (const StylePixmap* pixmap = historyIcon(*icon)) {
            // Centres the icon on the line of text: an icon 12 high and a font 16 high put its top
            // 14 above the bottom, which leaves 2 pixels above and below.
            painter.drawPixmap(rect.right() + 1 - historyPx(StatusWidth) - pad,
                               inner.bottom() + 1 - (pixmap->height() + font->height) / 2, pixmap->pixmap());
        }
    }
}

// Paints the pills at the places reactionPills() gives for this inner rectangle. hitTest() asks
// with the same rectangle, so what is drawn and what can be clicked agree.
void HistoryMessageView::paintReactions(QPainter& painter, const QRect& inner) const
{
    const bool out = isOutgoingBubble();
    const QColor chosen = chosenReactionColor(out);
    const QColor unchosen = bubbleFill(out).darker(110).color();
    const StyleFont countFont = historyFont(10, false, StyleFontData::Bold);
    const int emojiSize = reactionEmojiSize();
    int widest = 0;
    // Must use the same font as the layout, where the pill's width was worked out from the widest
    // digit.
    for (char c = '0'; c <= '9'; ++c) {
        widest = qMax(widest, countFont->metrics.horizontalAdvance(QLatin1Char(c)));
    }
    const int padX = historyPx(ReactionPadX);
    const int padY = historyPx(ReactionPadY);
    const QList<base::MessageReaction>& reactions = m_message->reactions();
    for (const ReactionPill& pill : reactionPills(inner)) {
        {
            // The guard's own block ends it before the text and emoji are drawn; antialiasing is
            // meant for the rounded box only.
            const AntialiasingGuard guard(painter);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pill.chosen ? chosen : unchosen);
            painter.drawRoundedRect(pill.rect, historyPx(ReactionRadius), historyPx(ReactionRadius));
        }
        // A pill is padX wider and padY higher than its content, so half of each goes in front.
        const int x = pill.rect.left() + padX / 2;
        const int y = pill.rect.top() + padY / 2;
        painter.setFont(countFont->font);
        painter.setPen(pill.chosen ? QColor(Qt::white) : chosen);
        // A negative index marks the pill that sums up the remaining reactions. It shows a plus
        // sign and the total instead of an emoji, and has no entry in the list to look up.
        if (pill.reaction < 0) {
            painter.drawText(QRect(x, y, pill.rect.width() - padX, emojiSize), Qt::AlignCenter,
                             QLatin1Char('+') + QString::number(pill.count));
            continue;
        }
        const base::MessageReaction& reaction = reactions.at(pill.reaction);
        if (reaction.emoji() != 0) {
            // Emoji numbers count from 1 here and 0 means unknown, while the list is indexed from
            // 0. An unknown emoji leaves its place blank but keeps its count.
            if (EmojiPtr emoji = emojiByIndex(reaction.emoji() - 1)) {
                const StylePixmap pixmap = emojiPixmap(emoji, 3);
                painter.drawPixmap(QRect(x, y, emojiSize, emojiSize), pixmap.pixmap());
            }
        }
        if (showsReactionCount(pill.count)) {
            const QString count = QString::number(pill.count);
            // Four digits are the most that digitsOf() reserves, so a longer count gets no wider
            // box than that.
            const int digits = count.size() > 4 ? 4 : int(count.size());
            painter.drawText(QRect(x + emojiSize, y, digits * widest, emojiSize), Qt::AlignCenter, count);
        }
    }
}

} // namespace cvd::gui
