/*
 * Paints a participant of an anonymous chat with the geometry helpers of the user rows, so avatar,
 * name and button follow the same layout. The model tells for each row whether it has a button and
 * whether the participant is an administrator. Hovering and clicks on the button are handled by
 * the base class.
 */
#include "gui/delegates/anonymoususerdelegate.h"

#include "base/objects/cvanonymoususer.h"
#include "gui/delegates/rowpainting.h"
#include "gui/delegates/userdelegate.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelanonymouschatparticipants.h"

#include <QPainter>

namespace cvd::gui {

// The true makes the button show just while the mouse is over its row.
AnonymousUserDelegate::AnonymousUserDelegate(bool showRoles, QObject* parent)
    : AbstractActionDelegate(parent, true)
    , m_showRoles(showRoles)
{}

bool AnonymousUserDelegate::hasAction(const QModelIndex& index) const
{
    // The base class asks this for mouse events and for painting alike, so a row without the flag
    // neither shows a button nor reacts. Missing data converts to false.
    return index.data(ModelAnonymousChatParticipants::ActionsRole).toBool();
}

QRect AnonymousUserDelegate::actionRect(const QStyleOptionViewItem& option) const
{
    return userActionRect(option, actionSize());
}

QSize AnonymousUserDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(55));
}

void AnonymousUserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    auto* user = static_cast<base::anonymous::CVAnonymousUser*>(
        index.data(ModelAnonymousChatParticipants::ParticipantRole).value<void*>());
    // Returns before save(), which keeps save() and restore() paired.
    if (user == nullptr) {
        return;
    }
    painter->save();
    const UserRowGeometry g(option.rect);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(g.background, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    paintAvatar(*painter, *user, g.avatar, rows::font(16, false, StyleFontData::Bold), 0,
                int(AvatarShape::Circle));
    // The badge needs both the delegate's own switch and the row's role.
    const bool admin = m_showRoles && index.data(ModelAnonymousChatParticipants::AdminRole).toBool();
    paintUserName(*painter, g, user->displayName(),
                  admin ? std::optional(IconSlot::BadgeAdmin) : std::nullopt);
    paintAction(*painter, option, index);
    painter->restore();
}

} // namespace cvd::gui
