#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A row of the conference participants dialog on its light background: the participant's avatar
// and name, the selection and the hover highlight. A row without a participant or without a known
// user shows the unknown avatar and "???".
class ConferenceParticipantsDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 55;

    explicit ConferenceParticipantsDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
