#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A country with its flag, name and dialling code.
class CountryCodeDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit CountryCodeDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
