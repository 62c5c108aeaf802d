#include "gui/delegates/orgcategorydelegate.h"

#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelorganizationcategories.h"

#include <QPainter>

namespace cvd::gui {

OrgCategoryDelegate::OrgCategoryDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize OrgCategoryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(40));
}

void OrgCategoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    const QRect inner = option.rect.adjusted(px(6), px(4), -px(6), -px(4));
    const StyleFont font = rows::font(14);
    painter->setFont(font->font);
    painter->setPen(option.state & QStyle::State_MouseOver ? guiStyle().color(ColorSlot::Accent).color()
                                                           : QColor(Qt::black));
    painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                      font->metrics.elidedText(index.data(ModelOrganizationCategories::NameRole).toString(),
                                               Qt::ElideRight, inner.width()));
    painter->restore();
}

} // namespace cvd::gui
