/*
 * Paints the rows of a users list, including the search header rows between them, and supplies the
 * size and the button place of each row. The layout, the name with its badge and the button rect
 * are free of the delegate, so other rows of the same look can use them. Painting reads the user
 * and the flags from the index, while the check marks combine a flag of the row with the owner's
 * selection set. The row button itself is drawn by the inherited paintAction, whose result then
 * limits the status text.
 */
#include "gui/delegates/userdelegate.h"

#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelusers.h"
#include "models/searchheaders.h"

#include <QPainter>

namespace cvd::gui {

// The geometry shared by the user and anonymous member rows.
UserRowGeometry::UserRowGeometry(const QRect& option)
    : content(option.adjusted(px(4), px(4), -px(8), -px(4)))
    , avatar(content.left() + px(4), content.top() + px(3), px(38), px(38))
    , column(content.adjusted(px(38) + px(10) + px(4), 0, 0, 0))
    , background(option.adjusted(0, 0, 0, -1))
{}

// The badge's width and a 6 px allowance are taken off before the name is shortened, so a long
// name cannot push the badge out of the column. With a column of 200 px and a badge of 16 px the
// name gets at most 200 - 9 - 22 = 169 px.
void paintUserName(QPainter& painter, const UserRowGeometry& g, const QString& name,
                   std::optional<IconSlot> badgeSlot)
{
    const StyleFont nameFont = rows::font(13, true);
    const StylePixmap* badge = rows::icon(badgeSlot);
    const int badgeWidth = badge != nullptr ? badge->width() + px(6) : 0;
    const QString shown =
        nameFont->metrics.elidedText(name, Qt::ElideRight, qMax(g.column.width() - px(9) - badgeWidth, 0));
    painter.setFont(nameFont->font);
    painter.setPen(Qt::black);
    painter.drawText(g.column.left(), g.column.top() + rows::font(13)->ascent + px(3), shown);
    if (badge != nullptr) {
        // Measured from the shortened text, so the badge stays 5 px behind what is really shown
        // and not behind the full name.
        painter.drawPixmap(nameFont->metrics.horizontalAdvance(shown) + g.column.left() + px(5),
                           g.column.top() + (nameFont->height - badge->height()) / 2 + px(3),
                           badge->pixmap());
    }
}

// Depends on the row's rect and the button's size alone. moveBottomRight keeps the size, so the
// rect's starting point does not matter.
QRect userActionRect(const QStyleOptionViewItem& option, const QSize& button)
{
    QRect rect(QPoint(), button);
    rect.moveBottomRight(QPoint(option.rect.right() - px(8), option.rect.bottom() - rows::font(13)->descent));
    return rect;
}

UserDelegate::UserDelegate(bool selectable, bool showRoles, QObject* parent)
    : AbstractActionDelegate(parent, true)
    , m_selectable(selectable)
    , m_showRoles(showRoles)
{}

bool UserDelegate::hasAction(const QModelIndex& index) const
{
    return index.data(ModelUsers::ActionsRole).toBool();
}

QRect UserDelegate::actionRect(const QStyleOptionViewItem& option) const
{
    return userActionRect(option, actionSize());
}

// Header rows are lower than user rows: where px(55) is 55, int(0.6 * 55) gives 33.
QSize UserDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.data(ModelUsers::SearchHeaderRole).toBool()) {
        return QSize(-1, int(0.6 * px(55)));
    }
    return QSize(-1, px(55));
}

void UserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    painter->save();
    // Header rows must be handled before the user is read, since what follows needs a user. Each
    // early return restores the painter first to match the save above.
    if (index.data(ModelUsers::SearchHeaderRole).toBool()) {
        rows::paintSectionHeader(*painter, option.rect, globalSearchResultHeader());
        painter->restore();
        return;
    }
    auto* user = static_cast<base::CVUser*>(index.data(ModelUsers::UserRole).value<void*>());
    if (user == nullptr) {
        painter->restore();
        return;
    }
    const UserRowGeometry g(option.rect);
    const base::PeerStatusLine status = user->statusText();
    std::optional<IconSlot> badge;
    // A list that shows roles marks admins and nothing else: the public contact badge is not
    // considered there, even for a user who is not an admin.
    if (m_showRoles) {
        badge =
            index.data(ModelUsers::AdminRole).toBool() ? std::optional(IconSlot::BadgeAdmin) : std::nullopt;
    } else if (config::hasFeature(config::Feature::PublicContacts) && user->isPublicContact()) {
        badge = IconSlot::BadgePublicContact;
    }

    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool preselected = index.data(ModelUsers::CheckedRole).toBool();
    // The selection set holds the ids whose state differs from the row's CheckedRole. A
    // preselected user is checked while its id is absent and unchecked once it is in the set; for
    // other users it is the reverse. Without a selectable list or a set no row is checked,
    // preselected or not. The set is read through the owner's pointer, so it must outlive its use
    // here.
    const bool checked =
        m_selectable && m_selection != nullptr && m_selection->contains(user->peerId().id) != preselected;
    // Being checked wins over hovering, which then just darkens the accent colour slightly.
    if (checked) {
        painter->fillRect(g.background,
                          hovered ? guiStyle().color(ColorSlot::AccentBackground).color().darker(105)
                                  : guiStyle().color(ColorSlot::AccentBackground).color());
    } else if (hovered) {
        painter->fillRect(g.background, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    if (m_selectable && checked) {
        if (const StylePixmap* check = rows::icon(IconSlot::ListCheck)) {
            const int height = option.rect.height();
            // The space right of the mark follows the space above it. In a row 55 high a mark 15
            // high has 20 px above, so its right edge lies 16 - 20 = -4, that is 4 px inside the
            // content's right edge.
            const int right = g.content.right() + px(16) - (height - check->height()) / 2;
            // A mark that comes from the preselection is drawn fainter than one the selection
            // added. The opacity must go back to 1.0 before the avatar and the texts are drawn.
            painter->setOpacity(preselected ? 0.65 : 1.0);
            painter->drawPixmap(right - check->width(), option.rect.top() + (height - check->height()) / 2,
                                check->pixmap());
            painter->setOpacity(1.0);
        }
    }

    paintPeerAvatar(*painter, *user, g.avatar, rows::font(16, false, StyleFontData::Bold), 0,
                    int(AvatarShape::Circle));
    if (user->isOnline()) {
        rows::paintAvatarDot(*painter, g.avatar, px(4), px(4), guiStyle().color(ColorSlot::Online).color());
    }
    paintUserName(*painter, g, user->displayName(), badge);
    // The button comes before the status line because its result decides the text's width. With
    // the column from 56 to 291 and a button 60 wide, the text is cut to 291 - 4 - 56 - 60 = 171
    // px. Without the button the text is drawn uncut.
    const bool withButton = paintAction(*painter, option, index);
    if (!status.text.isEmpty()) {
        const StyleFont font = rows::font(13);
        QString text = status.text;
        if (withButton) {
            text = font->metrics.elidedText(
                text, Qt::ElideRight, g.column.right() - px(4) - g.column.left() - actionSize().width());
        }
        painter->setFont(font->font);
        painter->setPen(status.color);
        painter->drawText(g.column.left(), g.column.bottom() - font->descent - px(5), text);
    }
    painter->restore();
}

} // namespace cvd::gui
