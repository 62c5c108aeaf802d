#pragma once

#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>

namespace cvd::gui {

class StyleFont;

// The check mark at the inner rectangle's left on a selected row, the text after its room.
void paintCheckedText(QPainter& painter, const QStyleOptionViewItem& option, const QRect& inner,
                      const QString& text, const StyleFont& font, const QColor& color);

// A text with the check mark on the selected row.
class CheckboxDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit CheckboxDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cvd::gui
