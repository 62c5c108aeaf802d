#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QRect>

namespace cvd::gui {

// A scheduled meeting: title, time, host, a "Join" or "Start" button and a "more" button; the
// compact variant of the upcoming-meetings panel shows a shorter time and an extra text.
class MeetingDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    MeetingDelegate(bool compact, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static bool hasAcceptButton(const QModelIndex& index);
    // The buttons of a row at that rectangle.
    QRect acceptRect(const QRect& row) const;
    QRect moreRect(const QRect& row, const QModelIndex& index) const;

signals:
    void clicked(const QModelIndex& index);
    void accepted(const QModelIndex& index);
    void more(const QModelIndex& index);

private:
    bool m_compact;
    QRect m_acceptButtonRect;
    QRect m_moreButtonRect;
    bool m_acceptPressed = false;
    bool m_morePressed = false;
    QPersistentModelIndex m_pressedIndex;
};

} // namespace cvd::gui
