/*
 * Paints a row with the avatar at the left, then the display name, then the alias in grey in the
 * width the name leaves over. The user comes from the model as a raw pointer, and a row without
 * one stays blank at its full height.
 */
#include "gui/delegates/aliasdelegate.h"

#include "base/objects/cvuser.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// Has to equal the role under which the model gives its user pointer, since paint() finds the user
// through nothing else.
constexpr int UserRole = Qt::UserRole + 3;

} // namespace

AliasDelegate::AliasDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize AliasDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(40));
}

void AliasDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    using namespace rows;
    // The cast is unchecked: the void pointer must have been made from a base::CVUser pointer.
    auto* user = static_cast<base::CVUser*>(index.data(UserRole).value<void*>());
    if (user == nullptr) {
        return;
    }
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::LightGreyBackground).color());
    }
    // At scale one, the row of 40 less 4 above and below leaves exactly the 32 of the avatar, and
    // the text column starts at 6 + 32 + 12 = 50.
    const QRect content = option.rect.adjusted(px(6), px(4), -px(12), -px(4));
    const QRect avatar(content.topLeft(), QSize(px(32), px(32)));
    const QRect column = content.adjusted(px(32) + px(12), 0, 0, 0);
    paintPeerAvatar(*painter, *user, avatar, font(14, false, StyleFontData::Bold), 0,
                    int(AvatarShape::Circle));

    const StyleFont nameFont = font(13, true);
    const QString name = user->displayName();
    const int advance = nameFont->metrics.horizontalAdvance(name);
    painter->setFont(nameFont->font);
    painter->setPen(Qt::black);
    painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter, name);
    const StyleFont aliasFont = font(13);
    painter->setFont(aliasFont->font);
    painter->setPen(guiStyle().color(ColorSlot::GreyText).color());
    // In a column of 238, a name of 100 leaves 238 - 6 - 100 = 132 for the alias; a name of 250
    // would give -18, which is raised to 0.
    painter->drawText(column.adjusted(advance + px(6), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      aliasFont->metrics.elidedText(QLatin1Char('@') + user->alias(), Qt::ElideRight,
                                                    qMax(column.width() - px(6) - advance, 0)));
    painter->restore();
}

} // namespace cvd::gui
