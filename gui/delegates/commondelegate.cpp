/*
 * Paints the different kinds of row of one list, telling them apart by the index's roles. paint()
 * tests the header and "see more" roles, then the people, messages and businesses sections, and
 * takes a remaining row with a peer for a conversation. Content rows go to static painters, which
 * fill a TwoLineRow with texts, colors and icons, draw the avatar and pass the row to
 * paintTwoLineRow(); paintBusiness() draws its three lines itself. The model hands over its
 * objects as void pointers.
 */
#include "gui/delegates/commondelegate.h"

#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "core/clock.h"
#include "core/unreadcount.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/text/richtext.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/scaledpx.h"
#include "models/dialogsroles.h"
#include "models/searchheaders.h"

#include <QPainter>

namespace cvd::gui {

namespace {

using namespace rows;

// A peer's texts are parsed without inline commands: they would let the peer make links.
constexpr RichTextOptions Line2Options{RichTextOptions::Multiline, 0, 0, 2};

// The cast is unchecked: T has to be the very type whose pointer the model put into the role, as a
// void pointer keeps no trace of it. A role without data gives null, which paint() tests before it
// calls a painter.
template <typename T> T* pointerOf(const QModelIndex& index, int role)
{
    return static_cast<T*>(index.data(role).value<void*>());
}

// Fills the whole row, so it has to run before anything else is drawn there.
void fillHover(QPainter& painter, const QStyleOptionViewItem& option, bool current)
{
    if ((option.state & QStyle::State_MouseOver) && !current) {
        painter.fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
}

StyleFont avatarFont()
{
    return font(16, false, StyleFontData::Bold);
}

// The row's second line shows a text of several lines as one: its breaks become spaces, which
// keeps the places of its entities.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            // One character replaces one character: "a\r\nb" becomes "a", two spaces and "b", so
            // the length stays 4 and offsets behind the break still fit.
            c = QLatin1Char(' ');
        }
    }
    return text;
}

} // namespace

CommonDelegate::CommonDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize CommonDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Rows take the list's width. The size is a valid one, which a list of uniform rows keeps
    // instead of asking again for every row it lays out.
    const int height = px(68);
    // One of these roles being true halves the height: a row of 68 pixels becomes a header of 34.
    // A new kind of header needs its role here as well as in paint().
    for (int role :
         {DialogsRoles::PeopleHeaderRole, DialogsRoles::MessagesHeaderRole, DialogsRoles::BotsHeaderRole,
          DialogsRoles::BusinessesHeaderRole, DialogsRoles::MoreRole}) {
        if (index.data(role).toBool()) {
            return QSize(0, height / 2);
        }
    }
    return QSize(0, height);
}

void CommonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    painter->save();
    // The first role that is true decides, so a row that carries both a header role and a section
    // role is painted as a header.
    if (index.data(DialogsRoles::PeopleHeaderRole).toBool()) {
        paintSectionHeader(*painter, option.rect, peopleFoundHeader());
    } else if (index.data(DialogsRoles::MessagesHeaderRole).toBool()) {
        paintSectionHeader(*painter, option.rect,
                           messagesFoundHeader(index.data(DialogsRoles::MessagesTotalRole).toInt()));
    } else if (index.data(DialogsRoles::BusinessesHeaderRole).toBool()) {
        paintSectionHeader(*painter, option.rect, businessesFoundHeader());
    } else if (index.data(DialogsRoles::BotsHeaderRole).toBool()) {
        paintSectionHeader(*painter, option.rect, botsFoundHeader());
    } else if (index.data(DialogsRoles::MoreRole).toBool()) {
        painter->setFont(font(13)->font);
        painter->setPen(guiStyle().color(ColorSlot::Accent).color());
        painter->drawText(option.rect.adjusted(px(18), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          seeMoreRow());
    } else if (index.data(DialogsRoles::PeopleSectionRole).toBool()) {
        // A null pointer leaves the row blank. The section's branch is already taken by then, so
        // the row doesn't fall through to paintDialog().
        if (auto* peer = pointerOf<base::CVPeerData>(index, DialogsRoles::PeerRole)) {
            paintPeer(*painter, option, *peer, index.data(DialogsRoles::CurrentPeerRole).toBool());
        }
    } else if (index.data(DialogsRoles::MessagesSectionRole).toBool()) {
        if (auto* message = pointerOf<base::HistoryMessage>(index, DialogsRoles::MessageRole)) {
            paintMessage(*painter, option, *message);
        }
    } else if (index.data(DialogsRoles::BusinessesSectionRole).toBool()) {
        if (auto* card = pointerOf<base::CVBusinessCard>(index, DialogsRoles::BusinessCardRole)) {
            paintBusiness(*painter, option, *card, index.data(DialogsRoles::BusinessCategoryRole).toString());
        }
    } else if (auto* peer = pointerOf<base::CVPeerData>(index, DialogsRoles::PeerRole)) {
        paintDialog(*painter, option, index, *peer, index.data(DialogsRoles::CurrentPeerRole).toBool());
    }
    painter->restore();
}

// Picks what to show by precedence. For the time and status a call goes before a broadcast, and
// that before the last activity and delivery state. For the second line the running activity goes
// before a draft, the draft before the last message, and that before the note about a cleared
// history. On the current row the texts turn white, because they lie on the accent fill.
void CommonDelegate::paintDialog(QPainter& painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index, base::CVPeerData& peer, bool current)
{
    // A peer may have no history yet. The values taken from it then fall back to null, 0 or empty,
    // and the row still shows its name, avatar and badge.
    const base::History* history = peer.history();
    const base::HistoryMessage* last = history != nullptr ? history->lastMessage() : nullptr;
    const base::Draft* draft = history != nullptr ? history->draft() : nullptr;
    const int unread = history != nullptr ? history->unreadCount() : 0;
    const QString activity =
        history != nullptr && history->hasUserActions() ? history->activityText() : QString();
    const bool inCall = index.data(DialogsRoles::CanJoinConferenceRole).toBool();
    const bool broadcast = index.data(DialogsRoles::CanJoinBroadcastRole).toBool();

    if (current) {
        painter.fillRect(option.rect, guiStyle().color(ColorSlot::Accent).color());
    } else {
        fillHover(painter, option, false);
    }
    const RowGeometry g(option.rect);
    const StyleFont nameFont = font(13, true);

    TwoLineRow row;
    row.name = peer.displayName();
    row.nameColor = current ? StyleColor(Qt::white) : StyleColor(Qt::black);
    row.timeColor = current ? StyleColor(Qt::white) : guiStyle().color(ColorSlot::SecondaryText);
    // This is the starting color. The activity and media branches below replace it on rows that
    // aren't current, and the current row keeps its white.
    row.line2Color = row.timeColor;
    row.prefixColor = current ? StyleColor(Qt::white) : guiStyle().color(ColorSlot::Accent);
    row.inverted = current;

    if (inCall || broadcast) {
        const int seconds = index.data(DialogsRoles::CallDurationRole).toInt();
        // Zero seconds, which is also what a role without data reads as, shows no time rather than
        // a duration of nothing.
        row.time = seconds != 0 ? formatDuration(seconds) : QString();
    } else if (history != nullptr && history->lastActivityTime() > 0) {
        // A chat without any message date has no time to show, not the epoch's.
        row.time = rowTime(history->lastActivityTime());
    }
    // The running duration keeps its width while the digits change.
    row.timeWidth = inCall ? nameFont->metrics.averageCharWidth() * int(row.time.size())
                           : nameFont->metrics.horizontalAdvance(row.time);

    // Without a call or broadcast, last can still be null here, so deliveryIcon() has to accept a
    // null message.
    row.status = inCall      ? (current ? IconSlot::CallWhite : IconSlot::Call)
                 : broadcast ? IconSlot::BroadcastLive
                             : deliveryIcon(last, current);
    row.badge = kindBadge(peer, current);

    // Lives at function level because row.line2 points to it: it has to exist until
    // paintTwoLineRow() has run. Moving it into a branch would leave that pointer dangling.
    RichText line2;
    if (!activity.isEmpty()) {
        line2.setText(font(13), activity, Line2Options);
        if (!current) {
            row.line2Color = guiStyle().color(ColorSlot::Accent).color();
        }
    } else if (draft != nullptr) {
        // A forward waiting without a text of its own tells what it forwards.
        QString text = draft->text();
        // Text typed by the user goes before the description of the forward. Without it, one
        // forwarded message shows its own preview, three show "3 forwarded messages", and an empty
        // list leaves only the prefix set.
        if (text.isEmpty() && draft->kind() == base::Draft::Forward) {
            const QList<base::HistoryMessage*> forwarded = draft->forwardMessages();
            text = forwarded.size() == 1 ? forwarded.first()->previewText()
                   : forwarded.isEmpty() ? QString()
                                         : tr("%1 forwarded messages").arg(forwarded.size());
        }
        line2.setText(font(13), oneLine(text), Line2Options);
        row.prefix = tr("Draft:");
        row.prefixColor = current ? StyleColor(Qt::white) : guiStyle().color(ColorSlot::DialogError);
    } else if (last != nullptr) {
        line2.setText(font(13), oneLine(last->previewText()), Line2Options);
        // Media previews stand out in the accent color, but on the current row that would be the
        // color of the background.
        if (!current && last->hasMedia()) {
            row.line2Color = guiStyle().color(ColorSlot::Accent).color();
        }
        row.prefix = senderPrefix(last);
    } else if (history != nullptr && history->topMessageId() > 0) {
        // There is a top message id but no last message to preview. With no id either, the second
        // line stays empty.
        line2.setText(font(13), tr("History cleared"), Line2Options);
    }
    row.line2 = line2.isEmpty() ? nullptr : &line2;

    const QString counter = unread > 0 ? formatUnreadCount(unread, 1000) : QString();
    if (!counter.isEmpty()) {
        // Keeps the second line clear of the counter painted later at the column's bottom right.
        // Each further character adds 5 before scaling: "7" reserves px(16) + px(9) and "42"
        // reserves px(21) + px(9).
        row.line2Reserve = px((int(counter.size()) - 1) * 5 + 16) + px(9);
    }

    paintPeerAvatar(painter, peer, g.avatar, avatarFont(), 0, int(AvatarShape::Circle));
    const base::CVUser* user = peer.asUser();
    // asUser() is null for a peer that isn't a user. The dot is painted after the avatar, since it
    // lies on top of it.
    if (user != nullptr && user->isContact() && user->isOnline()) {
        paintAvatarDot(painter, g.avatar, px(5), px(5),
                       current ? guiStyle().color(ColorSlot::BrightGreen).color()
                               : guiStyle().color(ColorSlot::Online).color());
    }
    paintTwoLineRow(painter, g, row);

    if (!counter.isEmpty()) {
        // The mute end is compared with the server's time, not the local clock. A chat whose mute
        // ends exactly now still counts as muted. Muting changes only the badge's color, and the
        // current row's white goes before it.
        const bool muted = peer.notifySettings().muteUntil >= Clock::instance().serverNow();
        const float scale = guiStyle().scale();
        // The inner save and restore keep antialiasing to the badge. The sizes beside it are cut
        // down to whole pixels: a scale of 1.3 gives 10, 20 and 20.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintCounterBadge(painter, g.column.bottomRight(), int(scale * 8), int(scale * 16), int(scale * 16),
                          font(10), counter, int(BadgeAnchor::BottomRight),
                          current ? StyleColor(Qt::white)
                          : muted ? guiStyle().color(ColorSlot::SecondaryText)
                                  : guiStyle().color(ColorSlot::UnreadCounter),
                          current ? guiStyle().color(ColorSlot::Accent) : StyleColor(Qt::white),
                          StyleColor());
        painter.restore();
    }
}

// Draws a found message in the layout of a conversation, but from the message alone: the name is
// that of the chat it belongs to, and there is no current state, draft, counter or online dot. A
// message without a history or peer paints nothing, not even the hover fill.
void CommonDelegate::paintMessage(QPainter& painter, const QStyleOptionViewItem& option,
                                  const base::HistoryMessage& message)
{
    const base::History* history = message.history();
    base::CVPeerData* peer = history != nullptr ? history->peer() : nullptr;
    if (peer == nullptr) {
        return;
    }
    fillHover(painter, option, false);
    const RowGeometry g(option.rect);

    TwoLineRow row;
    row.name = peer->displayName();
    row.nameColor = StyleColor(Qt::black);
    row.timeColor = guiStyle().color(ColorSlot::SecondaryText);
    row.line2Color =
        message.hasMedia() ? guiStyle().color(ColorSlot::Accent) : guiStyle().color(ColorSlot::SecondaryText);
    row.prefixColor = guiStyle().color(ColorSlot::Accent);
    row.time = rowTime(message.date());
    row.timeWidth = font(13, true)->metrics.horizontalAdvance(row.time);
    row.status = deliveryIcon(&message, false);
    row.badge = kindBadge(*peer, false);
    row.prefix = senderPrefix(&message);
    RichText line2(font(13), oneLine(message.previewText()), Line2Options);
    // As in paintDialog(), the row only points to line2, which has to outlive the call of
    // paintTwoLineRow() below. An empty preview is passed as null.
    row.line2 = line2.isEmpty() ? nullptr : &line2;

    paintPeerAvatar(painter, *peer, g.avatar, avatarFont(), 0, int(AvatarShape::Circle));
    paintTwoLineRow(painter, g, row);
}

// Draws a found peer without time, status or counter. The second line is the alias with "@" in
// front, so the alias "anna" shows as "@anna"; a peer that isn't a user, or a user without an
// alias, gets no second line.
void CommonDelegate::paintPeer(QPainter& painter, const QStyleOptionViewItem& option, base::CVPeerData& peer,
                               bool current)
{
    if (current) {
        painter.fillRect(option.rect, guiStyle().color(ColorSlot::Accent).color());
    } else {
        fillHover(painter, option, false);
    }
    const RowGeometry g(option.rect);

    TwoLineRow row;
    row.name = peer.displayName();
    row.nameColor = current ? StyleColor(Qt::white) : StyleColor(Qt::black);
    row.line2Color = current ? StyleColor(Qt::white) : guiStyle().color(ColorSlot::Accent);
    row.inverted = current;
    row.badge = kindBadge(peer, current);
    RichText line2;
    const base::CVUser* user = peer.asUser();
    if (user != nullptr && !user->alias().isEmpty()) {
        line2.setText(font(13), QLatin1Char('@') + user->alias(), Line2Options);
    }
    row.line2 = line2.isEmpty() ? nullptr : &line2;

    paintPeerAvatar(painter, peer, g.avatar, avatarFont(), 0, int(AvatarShape::Circle));
    paintTwoLineRow(painter, g, row);
}

// Draws name, category and address below each other, each elided to the column's width. It takes
// no current flag, so a business row only ever changes by hovering.
void CommonDelegate::paintBusiness(QPainter& painter, const QStyleOptionViewItem& option,
                                   const base::CVBusinessCard& card, const QString& category)
{
    fillHover(painter, option, false);
    const RowGeometry g(option.rect, 18);
    paintMediaAvatar(painter, MediaAvatar{card.user(), card.photo()}, g.avatar, avatarFont(), 0,
                     int(AvatarShape::Circle));
    paintAvatarDot(painter, g.avatar, px(5), px(5), card.availability().color());

    const StyleFont nameFont = font(13, true);
    const StyleFont small = font(12);
    const QRect& c = g.column;
    painter.setFont(nameFont->font);
    painter.setPen(Qt::black);
    painter.drawText(c.left(), c.top() + nameFont->ascent,
                     nameFont->metrics.elidedText(card.name(), Qt::ElideRight, c.width()));
    painter.setFont(small->font);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    const int second = c.top() + nameFont->height + small->ascent;
    painter.drawText(c.left(), second, small->metrics.elidedText(category, Qt::ElideRight, c.width()));
    painter.drawText(c.left(), second + small->height,
                     small->metrics.elidedText(card.address(), Qt::ElideRight, c.width()));
}

} // namespace cvd::gui
