#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QPointer>

namespace cvd::gui {

class HistoryContent;

// A link in a message's text (an address, a mention, a hashtag, a bot command) on the
// accessibility bus, a child of its message's row: named by the text it shows, pressed as a click
// on it. It is found again by its message's serial and its place among the text's links, and is
// invalid once either is gone.
class HistoryLinkAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    HistoryLinkAccessible(HistoryContent* content, quint64 serial, int link);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    // The message's text it lies in.
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // The row's index in the laid-out rows, -1 once it or the link is gone.
    int row() const;

    QPointer<HistoryContent> m_content;
    quint64 m_serial;
    int m_link;
};

} // namespace cvd::gui
