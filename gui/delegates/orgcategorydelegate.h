#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// An organization category of the categories dialog.
class OrgCategoryDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit OrgCategoryDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
