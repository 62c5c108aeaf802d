#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A business category row: its name cut at the right, shaded under the pointer.
class BusinessCategoriesDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
