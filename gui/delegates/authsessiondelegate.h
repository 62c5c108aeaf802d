/*
 * Declares a delegate without fields of its own: the button's text and its hovered and pressed
 * rows live in AbstractActionDelegate, which calls hasAction() and actionRect() to learn where a
 * button can be hit.
 */
#pragma once

#include "gui/delegates/abstractactiondelegate.h"

namespace cvd::gui {

// A signed-in session with its "Terminate" button.
class AuthSessionDelegate : public AbstractActionDelegate
{
    Q_OBJECT

public:
    explicit AuthSessionDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool hasAction(const QModelIndex& index) const override;
    QRect actionRect(const QStyleOptionViewItem& option) const override;
};

} // namespace cvd::gui
