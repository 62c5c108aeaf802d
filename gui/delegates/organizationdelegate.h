#pragma once

#include <QAbstractItemDelegate>
#include <QColor>

namespace cvd::base {
class CVOrganization;
}

namespace cvd::gui {

// By the registration state: open, invited, registered, or not allowed.
QColor organizationNameColor(const base::CVOrganization& organization);

// A row of the organizations list: logo, name coloured by the registration state, unread counter; or the
// header of the organizations found.
class OrganizationDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit OrganizationDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
