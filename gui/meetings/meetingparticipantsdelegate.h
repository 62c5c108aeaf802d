#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// One invitee of a meeting: avatar, name and how they answered, in a 55 px row.
class MeetingParticipantsDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    // The answer's text and colour; an unknown answer is black.
    static QString statusText(int status);
    static QColor statusColor(int status);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
