#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// The rows of the search inside one chat: the chat itself, the hit-count header and the messages found.
class MessagesSearchDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit MessagesSearchDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
