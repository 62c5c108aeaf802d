#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QRect>

namespace cvd::gui {

// A row with an "accept" button and a "more" button at its top right, the "more" one left of
// "accept" when both show: their places, and the press that is released over one of them.
class RowButtonsDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The buttons of a row at that rectangle.
    QRect acceptRect(const QRect& row) const;
    QRect moreRect(const QRect& row, const QModelIndex& index) const;

signals:
    void accepted(const QModelIndex& index);
    void more(const QModelIndex& index);

protected:
    explicit RowButtonsDelegate(QObject* parent);

    virtual bool showsAccept(const QModelIndex& index) const = 0;
    // A press on the row at position: true when the delegate takes it.
    virtual bool press(const QRect& row, const QModelIndex& index, const QPoint& position) = 0;
    // A press released on its own row but over neither of the buttons it started on.
    virtual bool releaseOnRow(const QModelIndex& index) = 0;

    // The row a press started on (invalid for none) and the button it started on.
    void setPressed(const QModelIndex& index, bool accept, bool more);

private:
    QRect m_acceptButtonRect;
    QRect m_moreButtonRect;
    bool m_acceptPressed = false;
    bool m_morePressed = false;
    QPersistentModelIndex m_pressedIndex;
};

} // namespace cvd::gui
