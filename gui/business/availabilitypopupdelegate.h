#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A row of the availability popup: its icon and text; the "Available for" row is never shaded
// under the mouse, its hour buttons are.
class AvailabilityPopupDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit AvailabilityPopupDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's background: none when invalid.
    static QColor background(int row, bool selected, bool hovered);
};

} // namespace cvd::gui
