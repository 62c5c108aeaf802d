#pragma once

#include <QAbstractItemDelegate>

namespace cvd::gui {

// A bot command suggestion of the composer: the command and its description.
class BotCommandDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit BotCommandDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
