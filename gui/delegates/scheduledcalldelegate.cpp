/*
 * Paints the three-line rows of scheduled and recent calls and decides which of their buttons a
 * mouse press hits. One delegate serves both kinds of row: it reads role flags from the index to
 * learn the kind, then picks the title, icon and buttons from it. The tests for the two buttons
 * are static and take their answer from the index alone, so painting and pressing share them,
 * along with the rects acceptRect and moreRect. A press ends in setPressed, which records the row
 * and the button.
 */
#include "gui/delegates/scheduledcalldelegate.h"

#include "base/objects/cvpeerdata.h"
#include "core/datetimeutils.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelrecentcalls.h"
#include "models/modelscheduledcalls.h"

#include <QDateTime>
#include <QPainter>

namespace cvd::gui {

ScheduledCallDelegate::ScheduledCallDelegate(QObject* parent)
    : RowButtonsDelegate(parent)
{}

// Needs both flags: a scheduled call without a pending request gets the "more" button alone, and a
// row that is not a scheduled call gets neither.
bool ScheduledCallDelegate::hasAcceptButton(const QModelIndex& index)
{
    return index.data(ModelScheduledCalls::ScheduledCallRole).toBool() &&
           index.data(ModelScheduledCalls::PendingRequestRole).toBool();
}

bool ScheduledCallDelegate::hasMoreButton(const QModelIndex& index)
{
    return index.data(ModelScheduledCalls::ScheduledCallRole).toBool();
}

bool ScheduledCallDelegate::showsAccept(const QModelIndex& index) const
{
    return hasAcceptButton(index);
}

// The width is left at -1, so just the height counts. Of the 86 px, paint takes 9 px off the top
// and bottom, which leaves 68 px for the three text lines.
QSize ScheduledCallDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(86));
}

void ScheduledCallDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    using namespace rows;
    // The font and pen set below would otherwise carry over to whatever is drawn next with this
    // painter, so save and the restore at the end must stay paired.
    painter->save();
    const QRect& r = option.rect;
    const bool scheduled = index.data(ModelScheduledCalls::ScheduledCallRole).toBool();
    const bool recent = index.data(ModelRecentCalls::RecentCallRole).toBool();
    IconSlot slot = IconSlot::RecentCallMissed;
    // A scheduled call shows an invitation while its request is pending and a meeting badge
    // otherwise. For other rows the started flag is asked first, as direction matters just for a
    // call that began: an outgoing call that never started shows the missed icon.
    if (scheduled) {
        slot = index.data(ModelScheduledCalls::PendingRequestRole).toBool() ? IconSlot::BadgeInvitation
                                                                            : IconSlot::BadgeMeeting;
    } else if (index.data(ModelRecentCalls::StartedRole).toBool()) {
        slot = index.data(ModelRecentCalls::OutgoingRole).toBool() ? IconSlot::RecentCallOutgoing
                                                                   : IconSlot::RecentCallIncoming;
    } else {
        slot = IconSlot::RecentCallMissed;
    }
    // The title comes from a different role for each kind of row. The start time and the peer
    // below are read through the ModelScheduledCalls roles in both cases, so a recent call's index
    // must answer those too.
    const QString secondLine = recent ? index.data(ModelRecentCalls::TitleRole).toString()
                                      : index.data(ModelScheduledCalls::TitleRole).toString();
    const bool withAccept = !recent && hasAcceptButton(index);
    const QDateTime time =
        QDateTime::fromSecsSinceEpoch(index.data(ModelScheduledCalls::StartAtRole).toLongLong());

    // Where px leaves numbers unchanged, a row 86 high at the top gives a content height of 68,
    // and the avatar starts at 9 + (68 - 50) / 2 = 18, centred in the row.
    const QRect content = r.adjusted(px(14), px(9), -px(14), -px(9));
    const QRect avatar(content.left(), content.top() + (content.height() - px(50)) / 2, px(50), px(50));
    // QRect::right() is the last pixel inside the rect, hence the + 1 before the gap. For a row
    // starting at 0 the avatar covers 14 to 63 and the text starts at 78. The time starts 20 px
    // further in to leave room for the call's icon.
    const int textX = avatar.right() + 1 + px(14);
    const int timeX = textX + px(20);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(r, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    // The peer travels through the model as an untyped pointer and may be null. The avatar, the
    // group badge and the name each handle that case, so a row without a peer is still painted in
    // full.
    auto* peer = static_cast<base::CVPeerData*>(index.data(ModelScheduledCalls::PeerRole).value<void*>());
    const StyleFont avatarFont = font(16, false, StyleFontData::Bold);
    if (peer != nullptr) {
        paintPeerAvatar(*painter, *peer, avatar, avatarFont, 0, int(AvatarShape::Circle));
    } else {
        paintUnknownAvatar(*painter, avatar, avatarFont);
    }

    const StyleFont nameFont = font(14, true);
    const StyleFont textFont = font(14);
    int nameX = textX;
    if (peer != nullptr && peer->isChat()) {
        if (const StylePixmap* badge = icon(IconSlot::BadgeGroup)) {
            painter->drawPixmap(textX, content.top() + (nameFont->height - badge->height()) / 2 + 1,
                                badge->pixmap());
            // Moving nameX both shifts the name past the badge and narrows it, because the width
            // below is counted from nameX.
            nameX += badge->width() + px(6);
        }
    }
    // What remains right of nameX after 48 px kept for the end of the row and, with "Accept", 74
    // px more. For a row 400 wide starting at 0 with nameX at 78 that is 400 - (48 + 78) = 274, or
    // 200 with the button. A narrow row can make it negative, so it is clamped to 0 when used.
    const int nameWidth =
        r.width() - (px(30) + px(4) + px(14) + (withAccept ? px(4) + px(70) : 0) + (nameX - r.left()));
    painter->setFont(nameFont->font);
    painter->setPen(Qt::black);
    // drawText with a point places the baseline there, so the ascent is added to the top of the
    // line, here and in the two lines below.
    painter->drawText(nameX, content.top() + nameFont->ascent,
                      nameFont->metrics.elidedText(peer != nullptr ? peer->displayName() : tr("Unknown"),
                                                   Qt::ElideRight, qMax(nameWidth, 0)));

    const int secondTop = content.top() + nameFont->height + px(4);
    painter->setFont(textFont->font);
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter->drawText(
        textX, secondTop + textFont->ascent,
        font(12)->metrics.elidedText(secondLine, Qt::ElideRight, qMax(r.right() - px(14) - textX, 0)));
    const int thirdTop = secondTop + textFont->height + px(4);
    painter->drawText(timeX, thirdTop + textFont->ascent,
                      textFont->metrics.elidedText(formatDateTime(time, QStringLiteral("hh:mm dddd, MMMM d")),
                                                   Qt::ElideRight, qMax(r.right() - px(14) - timeX, 0)));
    // The mark sits in the strip between textX and timeX, centred on the height of the time's
    // line.
    if (const StylePixmap* mark = icon(slot)) {
        painter->drawPixmap(textX, thirdTop + (textFont->height - mark->height()) / 2, mark->pixmap());
    }
    if (withAccept) {
        paintAcceptButton(*painter, acceptRect(r), tr("Accept"));
    }
    if (hasMoreButton(index)) {
        paintMoreButton(*painter, moreRect(r, index));
    }
    painter->restore();
}

// "Accept" is tested first and rules out "more", so one press never sets both. A cancelled call
// takes no press on "Accept" but can still open "more". A press elsewhere passes an invalid index
// to setPressed, which replaces an earlier pressed row, and returns false.
bool ScheduledCallDelegate::press(const QRect& row, const QModelIndex& index, const QPoint& position)
{
    const bool accept = !index.data(ModelScheduledCalls::CancelledRole).toBool() &&
                        acceptRect(row).contains(position) && hasAcceptButton(index);
    const bool more = !accept && hasMoreButton(index) && moreRect(row, index).contains(position);
    setPressed(accept || more ? index : QModelIndex(), accept, more);
    return accept || more;
}

bool ScheduledCallDelegate::releaseOnRow(const QModelIndex&)
{
    return false;
}

} // namespace cvd::gui
