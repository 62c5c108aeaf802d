#include "gui/delegates/organizationdelegate.h"

#include "base/objects/cvorganization.h"
#include "core/unreadcount.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelorganizations.h"
#include "models/searchheaders.h"

#include <QPainter>

namespace cvd::gui {

QColor organizationNameColor(const base::CVOrganization& organization)
{
    switch (organization.registrationState()) {
    case 1:
        return guiStyle().color(ColorSlot::Accent).color();
    case 2:
        return guiStyle().color(ColorSlot::Online).color();
    case 3:
        return Qt::black;
    default:
        return guiStyle().color(ColorSlot::GreyText).color();
    }
}

OrganizationDelegate::OrganizationDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize OrganizationDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.data(ModelOrganizations::SearchHeaderRole).toBool()) {
        return QSize(-1, int(0.75 * px(50)));
    }
    return QSize(-1, px(50));
}

void OrganizationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    if (index.data(ModelOrganizations::SearchHeaderRole).toBool()) {
        rows::paintSectionHeader(*painter, option.rect, globalSearchResultHeader());
        painter->restore();
        return;
    }
    const auto* organization = static_cast<const base::CVOrganization*>(
        index.data(ModelOrganizations::OrganizationRole).value<void*>());
    if (organization == nullptr) {
        painter->restore();
        return;
    }
    const QRect content = option.rect.adjusted(px(6), px(6), -px(6), -px(6));
    const QRect logo(content.topLeft(), QSize(px(38), px(38)));
    const QRect column = content.adjusted(px(38) + px(6), 0, 0, 0);
    const QRect background = option.rect.adjusted(0, 0, 0, -1);
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(background, hovered
                                          ? guiStyle().color(ColorSlot::AccentBackground).color().darker(105)
                                          : guiStyle().color(ColorSlot::AccentBackground).color());
    } else if (hovered) {
        painter->fillRect(background, guiStyle().color(ColorSlot::HoveredRow).color());
    }

    paintOrganizationLogo(*painter, *organization, logo, rows::font(16, false, StyleFontData::Bold));
    const StyleFont nameFont = rows::font(14);
    painter->setFont(nameFont->font);
    painter->setPen(organizationNameColor(*organization));
    painter->drawText(column.left(),
                      column.top() + (column.height() - nameFont->height) / 2 + nameFont->ascent,
                      nameFont->metrics.elidedText(organization->name(), Qt::ElideRight, column.width()));

    const QString counter = formatUnreadCount(index.data(ModelOrganizations::UnreadTotalRole).toInt(), 100);
    if (!counter.isEmpty()) {
        const float scale = guiStyle().scale();
        const QPoint anchor(int(option.rect.right() - (option.rect.height() - scale * 16) * 0.5),
                            column.center().y());
        paintCounterBadge(*painter, anchor, int(scale * 8), int(scale * 16), int(scale * 16), rows::font(10),
                          counter, int(BadgeAnchor::Right), guiStyle().color(ColorSlot::UnreadCounter),
                          StyleColor(Qt::white), StyleColor());
    }
    painter->restore();
}

} // namespace cvd::gui
