#pragma once

#include "gui/delegates/rowbuttonsdelegate.h"

namespace cvd::gui {

// A scheduled call (with "Accept" for a request and a "more" button) or a recent call of the
// calls page: avatar, name, a second line and the time with the call's icon.
class ScheduledCallDelegate : public RowButtonsDelegate
{
    Q_OBJECT

public:
    explicit ScheduledCallDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool hasAcceptButton(const QModelIndex& index);
    static bool hasMoreButton(const QModelIndex& index);

protected:
    bool showsAccept(const QModelIndex& index) const override;
    bool press(const QRect& row, const QModelIndex& index, const QPoint& position) override;
    bool releaseOnRow(const QModelIndex& index) override;
};

} // namespace cvd::gui
