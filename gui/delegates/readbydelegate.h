#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A user who read a message: avatar with the presence dot and the reader's name line.
class ReadByDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit ReadByDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
