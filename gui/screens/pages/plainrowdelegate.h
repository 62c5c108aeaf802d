#pragma once

#include <QStyledItemDelegate>

namespace cvd::gui {

// A row as one line: the text of its text role, or the name of the row's peer (role 258), else
// its display text, on a hover tint. The lists use it until their own row delegates come.
class PlainRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 50;

    explicit PlainRowDelegate(int textRole = -1, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QString rowText(const QModelIndex& index) const;

private:
    int m_textRole;
};

} // namespace cvd::gui
