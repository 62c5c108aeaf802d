#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A business found by a search, painted as the business row of the conversation lists.
class BusinessCardDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit BusinessCardDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
