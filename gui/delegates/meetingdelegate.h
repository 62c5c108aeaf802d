#pragma once

#include "gui/delegates/rowbuttonsdelegate.h"

namespace cvd::gui {

// A scheduled meeting: title, time, host, a "Join" or "Start" button and a "more" button; the
// compact variant of the upcoming-meetings panel shows a shorter time and an extra text.
class MeetingDelegate : public RowButtonsDelegate
{
    Q_OBJECT

public:
    MeetingDelegate(bool compact, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool hasAcceptButton(const QModelIndex& index);

signals:
    void clicked(const QModelIndex& index);

protected:
    bool showsAccept(const QModelIndex& index) const override;
    bool press(const QRect& row, const QModelIndex& index, const QPoint& position) override;
    bool releaseOnRow(const QModelIndex& index) override;

private:
    bool m_compact;
};

} // namespace cvd::gui
