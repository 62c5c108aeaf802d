/*
 * Paints one participant row from the pointer that the model gives under ParticipantRole. The
 * participant is first reduced to a known caller or null, and both the avatar and the name follow
 * from that result. Row heights are fixed and don't depend on the model's data.
 */
#include "gui/calls/conferenceparticipantsdelegate.h"

#include "base/objects/calleruser.h"
#include "base/objects/calleruserunknown.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconferenceparticipants.h"

#include <QPainter>

namespace cvd::gui {

ConferenceParticipantsDelegate::ConferenceParticipantsDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize ConferenceParticipantsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(RowHeight));
}

void ConferenceParticipantsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // The pointer travels as void*, so this cast is unchecked: the model has to store exactly this
    // type. An index without data gives null.
    auto* participant = static_cast<base::ConferenceCallParticipant*>(
        index.data(ModelConferenceParticipants::ParticipantRole).value<void*>());
    base::CallerUser* caller = participant != nullptr ? participant->callerUser() : nullptr;
    // The placeholder caller of a participant whose user is not known counts as none.
    if (dynamic_cast<base::CallerUserUnknown*>(caller) != nullptr) {
        caller = nullptr;
    }
    // The view uses one painter for many rows, so the font, pen and render hint set here must not
    // reach the next one.
    painter->save();
    const QRect content = option.rect.adjusted(px(4), px(4), -px(8), -px(4));
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins over hover, and a row with both gets a slightly lighter accent. The fill
    // covers the full row, not the inset content.
    if (selected) {
        painter->fillRect(option.rect,
                          hovered ? guiStyle().color(ColorSlot::AccentBackground).color().lighter(105)
                                  : guiStyle().color(ColorSlot::AccentBackground).color());
    } else if (hovered) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect avatar(content.topLeft() + QPoint(px(4), px(3)), QSize(px(38), px(38)));
    const StyleFont initials = rows::font(16);
    // A known caller without an avatar provider gets the unknown avatar but keeps the real name.
    if (caller != nullptr && caller->avatarProvider() != nullptr) {
        paintAvatar(*painter, *caller->avatarProvider(), avatar, initials, 0, int(AvatarShape::Circle));
    } else {
        paintUnknownAvatar(*painter, avatar, initials);
    }

    const StyleFont nameFont = rows::font(13, true);
    const int fontHeight = nameFont->height;
    // QRect::right() is the last pixel inside, hence the + 1. Unscaled, a row 300 wide starting at
    // 0 has its avatar at 8 to 45 and the name at 52 with a width of 288 - 36 - 38 = 214. A very
    // narrow row gives width 0 instead of a negative one.
    const QRect name(avatar.right() + 1 + px(6), avatar.top() + qRound((avatar.height() - fontHeight) / 2.0),
                     qMax(0, content.width() - px(36) - avatar.width()), fontHeight);
    const QString text = caller != nullptr ? caller->displayName() : QStringLiteral("???");
    painter->setFont(nameFont->font);
    painter->setPen(Qt::black);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      nameFont->metrics.elidedText(text, Qt::ElideRight, name.width()));
    painter->restore();
}

} // namespace cvd::gui
