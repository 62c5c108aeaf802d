/*
 * Paints a session from the texts of its model, with a "Terminate" button in every row. The row
 * texts go to paintAuthSessionRow(), and the button is drawn after them by the base class, which
 * also reports clicks on it.
 */
#include "gui/delegates/authsessiondelegate.h"

#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/sessionrowpainting.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelauthsessions.h"

#include <QPainter>

namespace cvd::gui {

AuthSessionDelegate::AuthSessionDelegate(QObject* parent)
    : AbstractActionDelegate(parent, false)
{
    // Setting the action also measures its text, and actionRect() depends on that size.
    setAction({tr("Terminate"), guiStyle().color(ColorSlot::Accent), -1});
}

bool AuthSessionDelegate::hasAction(const QModelIndex&) const
{
    return true;
}

QRect AuthSessionDelegate::actionRect(const QStyleOptionViewItem& option) const
{
    // The button's right edge lies 8 units inside the row, and its top one text line plus 5 below
    // the row's top: with a line height of 16 at scale one, that is 21.
    QRect rect(QPoint(), actionSize());
    rect.moveTopRight(
        QPoint(option.rect.right() - px(8), option.rect.top() + rows::font(13, true)->height + px(5)));
    return rect;
}

QSize AuthSessionDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(65));
}

void AuthSessionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    QString location = index.data(ModelAuthSessions::LocationRole).toString();
    if (location.isEmpty()) {
        location = tr("unknown location");
    }
    paintAuthSessionRow(*painter, option.rect.adjusted(0, px(5), -px(8), -px(5)),
                        index.data(ModelAuthSessions::AppTitleRole).toString(),
                        index.data(ModelAuthSessions::DeviceTitleRole).toString(),
                        index.data(ModelAuthSessions::AuthTimeTextRole).toString(), location, false);
    // Set after the row's texts are painted, so just the button is dimmed until the row is
    // hovered; restore() brings the old opacity back.
    painter->setOpacity(option.state & QStyle::State_MouseOver ? 1.0 : 0.65);
    paintAction(*painter, option, index);
    painter->restore();
}

} // namespace cvd::gui
