/*
 * Paints each row from the participant object that the model hands out, with no state of its own.
 * The row is laid out from the left: a round avatar, then one line of text shared by the name on
 * the left and the answer on the right. All sizes go through px(), so the row scales as a whole. A
 * participant whose user is unknown still gets a complete row.
 */
#include "gui/meetings/meetingparticipantsdelegate.h"

#include "base/objects/calleruser.h"
#include "base/objects/scheduledmeetingparticipant.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelmeetingparticipants.h"

#include <QPainter>

namespace cvd::gui {

namespace {

using base::meetings::ScheduledMeetingParticipant;

// MeetingParticipantsDialog counts its height with the same value; the two must change together.
constexpr int RowHeight = 55;
constexpr int AvatarSize = 38;

} // namespace

QString MeetingParticipantsDelegate::statusText(int status)
{
    switch (status) {
    case ScheduledMeetingParticipant::Pending:
        return QStringLiteral("Pending");
    case ScheduledMeetingParticipant::Accepted:
        return QStringLiteral("Accepted");
    case ScheduledMeetingParticipant::Declined:
        return QStringLiteral("Declined");
    default:
        return QStringLiteral("Unknown");
    }
}

QColor MeetingParticipantsDelegate::statusColor(int status)
{
    switch (status) {
    case ScheduledMeetingParticipant::Pending:
        return QColor(68, 85, 102);
    case ScheduledMeetingParticipant::Accepted:
        // Accepted and declined follow the style's colours, while the other two are fixed.
        return guiStyle().color(ColorSlot::Online).color();
    case ScheduledMeetingParticipant::Declined:
        return guiStyle().color(ColorSlot::DialogError).color();
    default:
        return QColor(Qt::black);
    }
}

void MeetingParticipantsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // The pointer travels as void*, so the model must put exactly this type under the role; the
    // cast cannot check it.
    auto* participant = static_cast<ScheduledMeetingParticipant*>(
        index.data(ModelMeetingParticipants::ParticipantRole).value<void*>());
    if (participant == nullptr) {
        // Leaves before save(), so the painter's save and restore stay paired.
        return;
    }
    base::CallerUser* user = participant->user();
    // With px() at 1:1, a 400 by 55 row at the origin gives a work area of 388 by 47 at (4, 4) and
    // an avatar at (8, 7).
    const QRect work = option.rect.adjusted(px(4), px(4), -px(8), -px(4));
    const QRect avatar(work.left() + px(4), work.top() + px(3), px(AvatarSize), px(AvatarSize));
    const StyleFont avatarFont(px(14), 0, 0);
    const StyleFont nameFont(px(14), 0, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (user != nullptr && user->avatarProvider() != nullptr) {
        paintAvatar(*painter, *user->avatarProvider(), avatar, avatarFont, 0, int(AvatarShape::Circle));
    } else {
        paintUnknownAvatar(*painter, avatar, avatarFont);
    }
    const int lineHeight = nameFont->height;
    // QRect::right() is the last pixel inside, hence the 1. In the same row the text starts at 45
    // + 1 + 6 = 52 and is 388 - 36 - 38 = 314 wide.
    const QRect text(avatar.right() + 1 + px(6), avatar.center().y() - lineHeight / 2,
                     work.width() - px(36) - avatar.width(), lineHeight);
    painter->setFont(nameFont->font);
    painter->setPen(Qt::black);
    const QString name = user != nullptr ? user->displayName() : QStringLiteral("???");
    // Name and answer share one rectangle, so the name is cut 100 px short, here to 214, to keep
    // it clear of the answer.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      nameFont->metrics.elidedText(name, Qt::ElideRight, text.width() - px(100)));
    const int status = participant->invitationStatus;
    painter->setPen(statusColor(status));
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, statusText(status));
    painter->restore();
}

QSize MeetingParticipantsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Only the height is set; the row takes its width from the view.
    return QSize(-1, px(RowHeight));
}

} // namespace cvd::gui
