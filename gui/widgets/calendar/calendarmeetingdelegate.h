#pragma once

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>

#include "gui/style/stylefont.h"

namespace cvd::gui {

// One meeting of the calendar page's list: time, status stripe, title, host, an action button,
// the participants' avatars and a three-dots button; clicks become three signals.
class CalendarMeetingDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    CalendarMeetingDelegate(int, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The action button and the three-dots button of a row at that rectangle.
    QRect buttonRect(const QRect& row) const { return m_buttonRect.translated(row.topLeft()); }
    QRect moreRect(const QRect& row) const { return m_moreRect.translated(row.topRight()); }
    static bool hasButton(const QModelIndex& index);

signals:
    void clicked(const QModelIndex& index);
    void accepted(const QModelIndex& index);
    void more(const QModelIndex& index);

private:
    void paintAvatars(QPainter* painter, const QModelIndex& index, const QRect& more, int avatarsWidth) const;

    int m_padding;
    int m_timeWidth;
    int m_stripeWidth;
    StyleFont m_titleFont;
    StyleFont m_hostFont;
    QRect m_buttonRect;
    QRect m_moreRect;
    bool m_pressedOnButton = false;
    bool m_hoverButton = false;
    bool m_pressedOnMore = false;
    bool m_hoverMore = false;
    QPersistentModelIndex m_pressedIndex;
    QPoint m_pressPos;
};

} // namespace cvd::gui
