/*
 * Paints a phone number row with a "remove" action at its right and a separator line below. The
 * constructor gives AbstractActionDelegate the action's text and color, hasAction() grants it to
 * every row, and actionRect() places it. paint() draws the number itself and leaves the action to
 * paintAction().
 */
#include "gui/delegates/invitedphonedelegate.h"

#include "base/context/phonewithplus.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

InvitedPhoneDelegate::InvitedPhoneDelegate(QObject* parent)
    : AbstractActionDelegate(parent, false)
{
    setAction({tr("remove"), guiStyle().color(ColorSlot::Accent), -1});
}

bool InvitedPhoneDelegate::hasAction(const QModelIndex&) const
{
    return true;
}

QRect InvitedPhoneDelegate::actionRect(const QStyleOptionViewItem& option) const
{
    QRect rect(QPoint(), actionSize());
    // The move keeps the size and centres the button vertically: one 20 high in a row of 30 starts
    // 5 below the top.
    rect.moveTopRight(QPoint(option.rect.right() - px(5) - px(8),
                             option.rect.top() + (option.rect.height() - rect.height()) / 2));
    return rect;
}

QSize InvitedPhoneDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(30));
}

void InvitedPhoneDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (hovered) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    painter->setFont(rows::font(14)->font);
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter->drawText(option.rect.adjusted(px(2), px(2), -px(8), -px(2)), Qt::AlignLeft | Qt::AlignVCenter,
                      base::phoneWithPlus(index.data(Qt::UserRole).toString()));
    // Opacity applies to whatever is painted next, so it is set after the number and put back
    // before the separator. The action is faint until the row is hovered.
    painter->setOpacity(hovered ? 1.0 : 0.3);
    paintAction(*painter, option, index);
    painter->setOpacity(1.0);
    painter->setPen(guiStyle().color(ColorSlot::Separator).color());
    painter->drawLine(option.rect.left() + px(5), option.rect.bottom(), option.rect.right() - px(5),
                      option.rect.bottom());
    painter->restore();
}

} // namespace cvd::gui
