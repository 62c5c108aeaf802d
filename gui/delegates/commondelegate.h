#pragma once

#include <QAbstractItemDelegate>

namespace cvd::base {
class CVBusinessCard;
class CVPeerData;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

// The rows of the conversation lists and of the overall and message searches: conversations,
// found messages, people and businesses, section headers and "See more.." rows. Clicks are the
// view's.
class CommonDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit CommonDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static void paintDialog(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                            base::CVPeerData& peer, bool current);
    static void paintMessage(QPainter& painter, const QStyleOptionViewItem& option,
                             const base::HistoryMessage& message);
    static void paintPeer(QPainter& painter, const QStyleOptionViewItem& option, base::CVPeerData& peer,
                          bool current);
    static void paintBusiness(QPainter& painter, const QStyleOptionViewItem& option,
                              const base::CVBusinessCard& card, const QString& category);
};

} // namespace cvd::gui
