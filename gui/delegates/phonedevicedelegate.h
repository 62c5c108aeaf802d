#pragma once

#include <QAbstractItemDelegate>

#include "gui/style/stylefont.h"

namespace cvd::gui {

// A call device's name with the check mark on the selected row.
class PhoneDeviceDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit PhoneDeviceDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StyleFont m_font;
};

} // namespace cvd::gui
