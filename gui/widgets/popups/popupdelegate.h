#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// The rows of a popup list: the display text on a background that follows selection and hover.
class PopupDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit PopupDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
