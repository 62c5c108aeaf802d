#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A 120 px tile of the organizations grid: logo, name below it, the unread counter on the logo's edge.
class OrganizationGridDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit OrganizationGridDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
