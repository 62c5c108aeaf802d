#pragma once

#include "gui/delegates/abstractactiondelegate.h"
#include "gui/style/iconslot.h"

#include <QSet>
#include <QStyleOptionViewItem>

#include <optional>

class QPainter;

namespace cvd::gui {

// The places of a user row: content, a 38 px avatar, the text column and the background.
struct UserRowGeometry
{
    explicit UserRowGeometry(const QRect& option);

    QRect content;
    QRect avatar;
    QRect column;
    QRect background;
};

// The name elided before the badge, which follows the name.
void paintUserName(QPainter& painter, const UserRowGeometry& geometry, const QString& name,
                   std::optional<IconSlot> badgeSlot);
// The row button with its bottom right at the row's right and the font's descent above its bottom.
QRect userActionRect(const QStyleOptionViewItem& option, const QSize& button);

// A user of a users list: avatar with the presence dot, name, role badge, status line, the row
// button on the hovered row and, in a list for choosing users, the check mark of the selection.
class UserDelegate : public AbstractActionDelegate
{
    Q_OBJECT

public:
    UserDelegate(bool selectable, bool showRoles, QObject* parent);

    // The owner's selection of user ids, read when painting; null checks no row.
    void setSelection(const QSet<qint64>* selection) { m_selection = selection; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool hasAction(const QModelIndex& index) const override;
    QRect actionRect(const QStyleOptionViewItem& option) const override;

private:
    bool m_selectable;
    bool m_showRoles;
    const QSet<qint64>* m_selection = nullptr;
};

} // namespace cvd::gui
