#pragma once

#include "gui/style/stylecolor.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>

namespace cvd::gui {

// The text button of a row; an empty text means the rows have none.
struct ActionSpec
{
    QString text;
    StyleColor color;
    int value = -1;
};

// The base of rows with one text button at the right: the button is underlined and the cursor a
// pointing hand while the mouse is over it, and a press and a release on the same row's button
// emit actionClicked.
class AbstractActionDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    AbstractActionDelegate(QObject* parent, bool hoverOnly);

    void setAction(const ActionSpec& action);
    const ActionSpec& action() const { return m_action; }
    QModelIndex hoveredIndex() const { return m_hoveredIndex; }
    QModelIndex pressedIndex() const { return m_pressedIndex; }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual bool hasAction(const QModelIndex& index) const = 0;
    virtual QRect actionRect(const QStyleOptionViewItem& option) const = 0;

signals:
    void actionClicked(const QModelIndex& index);

protected:
    // Paints the row's button; false when the row shows none.
    bool paintAction(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The button's size, measured when the action is set.
    QSize actionSize() const { return m_actionBounds.size(); }

private:
    void setHoveredIndex(const QModelIndex& index);

    bool m_hoverOnly;
    ActionSpec m_action;
    QRect m_actionBounds;
    QPersistentModelIndex m_hoveredIndex;
    QPersistentModelIndex m_pressedIndex;
};

} // namespace cvd::gui
