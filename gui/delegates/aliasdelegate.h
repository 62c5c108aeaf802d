#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A mention suggestion of the composer: avatar, name and the user name.
class AliasDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit AliasDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
