#include "gui/delegates/organizationgriddelegate.h"

#include "base/objects/cvorganization.h"
#include "core/unreadcount.h"
#include "gui/delegates/organizationdelegate.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelorganizations.h"

#include <QPainter>

namespace cvd::gui {

OrganizationGridDelegate::OrganizationGridDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize OrganizationGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(px(120), px(120));
}

void OrganizationGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const auto* organization = static_cast<const base::CVOrganization*>(
        index.data(ModelOrganizations::OrganizationRole).value<void*>());
    if (organization == nullptr) {
        return;
    }
    painter->save();
    const QRect content = option.rect.adjusted(px(8), px(8), -px(8), -px(8));
    const int side = int(0.75 * content.height());
    const QRect logo(content.left() + (content.width() - side) / 2, content.top(), side, side);
    const QRect name(content.left(), logo.bottom() + 1, content.width(), content.bottom() - logo.bottom());

    QColor background = Qt::white;
    if (option.state & QStyle::State_Selected) {
        background = guiStyle().color(ColorSlot::AccentBackground).color();
    } else if (option.state & QStyle::State_MouseOver) {
        background = guiStyle().color(ColorSlot::HoveredRow).color();
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (background != Qt::white) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRoundedRect(option.rect.adjusted(px(2), px(2), -px(2), -px(2)), px(5), px(5));
    }

    paintOrganizationLogo(*painter, *organization, logo, rows::font(35, true));
    const StyleFont nameFont = rows::font(14);
    painter->setFont(nameFont->font);
    painter->setPen(organizationNameColor(*organization));
    // Elided in the middle, names that differ only at their end (a number) stay apart.
    painter->drawText(name, Qt::AlignHCenter | Qt::AlignBottom,
                      nameFont->metrics.elidedText(organization->name(), Qt::ElideMiddle, name.width()));

    const QString counter = formatUnreadCount(index.data(ModelOrganizations::UnreadTotalRole).toInt(), 100);
    if (!counter.isEmpty()) {
        const float scale = guiStyle().scale();
        paintCounterBadge(*painter, QPoint(logo.center().x(), logo.bottom()), int(scale * 8), int(scale * 16),
                          int(scale * 16), rows::font(10), counter, int(BadgeAnchor::Center),
                          guiStyle().color(ColorSlot::UnreadCounter), StyleColor(Qt::white),
                          StyleColor(background));
    }
    painter->restore();
}

} // namespace cvd::gui
