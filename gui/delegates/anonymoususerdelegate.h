#pragma once

#include "gui/delegates/abstractactiondelegate.h"

namespace cvd::gui {

// A member of an anonymous chat: avatar, name with the administrator badge, the row button.
class AnonymousUserDelegate : public AbstractActionDelegate
{
    Q_OBJECT

public:
    AnonymousUserDelegate(bool showRoles, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool hasAction(const QModelIndex& index) const override;
    QRect actionRect(const QStyleOptionViewItem& option) const override;

private:
    bool m_showRoles;
};

} // namespace cvd::gui
