#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QRect>

namespace cvd::gui {

// A scheduled call (with "Accept" for a request and a "more" button) or a recent call of the
// calls page: avatar, name, a second line and the time with the call's icon.
class ScheduledCallDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit ScheduledCallDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static bool hasAcceptButton(const QModelIndex& index);
    static bool hasMoreButton(const QModelIndex& index);
    QRect acceptRect(const QRect& row) const;
    QRect moreRect(const QRect& row, const QModelIndex& index) const;

signals:
    void accepted(const QModelIndex& index);
    void more(const QModelIndex& index);

private:
    QRect m_acceptButtonRect;
    QRect m_moreButtonRect;
    bool m_acceptPressed = false;
    bool m_morePressed = false;
    QPersistentModelIndex m_pressedIndex;
};

} // namespace cvd::gui
