#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A channel offered among the organization's listed channels. Only ListedChannelsDialog paints
// with it, and nothing in the program opens that dialog.
class ListedChannelDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit ListedChannelDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
