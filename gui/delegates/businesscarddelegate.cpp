/*
 * Fetches the card and its category name from the model and leaves the drawing to
 * CommonDelegate::paintBusiness(), so a change to the look belongs there. A row without a card
 * stays blank but keeps its height.
 */
#include "gui/delegates/businesscarddelegate.h"

#include "base/objects/cvbusinesscard.h"
#include "gui/delegates/commondelegate.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelbusinesssearch.h"

#include <QPainter>

namespace cvd::gui {

BusinessCardDelegate::BusinessCardDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize BusinessCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(68));
}

void BusinessCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (const auto* card = static_cast<const base::CVBusinessCard*>(
            index.data(ModelBusinessSearch::CardRole).value<void*>())) {
        // The save() and restore() pair keeps painter settings changed by paintBusiness() from
        // reaching the next row.
        painter->save();
        CommonDelegate::paintBusiness(*painter, option, *card,
                                      index.data(ModelBusinessSearch::CategoryNameRole).toString());
        painter->restore();
    }
}

} // namespace cvd::gui
