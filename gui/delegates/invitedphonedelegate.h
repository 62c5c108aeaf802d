#pragma once

#include "gui/delegates/abstractactiondelegate.h"

namespace cvd::gui {

// An invited phone number (the row's Qt::UserRole) with its "remove" button. Nothing in the
// program lists invited phone numbers; only tests make this delegate.
class InvitedPhoneDelegate : public AbstractActionDelegate
{
    Q_OBJECT

public:
    explicit InvitedPhoneDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool hasAction(const QModelIndex& index) const override;
    QRect actionRect(const QStyleOptionViewItem& option) const override;
};

} // namespace cvd::gui
