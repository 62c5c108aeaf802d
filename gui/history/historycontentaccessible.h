#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

namespace cvd::gui {

class HistoryContent;

// The rows of a chat on the accessibility bus: a list whose items are the messages laid out, each
// named by its text and showing while it lies in the scroll area's view. Items are known by their
// message's serial, so one that left the chat is no longer offered.
class HistoryContentAccessible : public QAccessibleWidget
{
public:
    explicit HistoryContentAccessible(HistoryContent* content);
    ~HistoryContentAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    HistoryContent* content() const;
    // Tells the bus of every offered item whose name or description changed since it was told.
    void announceChanges();

private:
    struct Offered
    {
        QAccessible::Id id = 0;
        QString name;
        QString description;
    };

    // Forgets the items of messages that left the rows.
    void dropLeftRows() const;

    mutable QHash<quint64, Offered> m_rows;
};

// Tells the bus what changed in the chat's offered rows, while a reader listens.
void announceHistoryRowChanges(HistoryContent* content);

// Installs the accessibility factory of the chat's rows and title bar; later calls do nothing.
void installHistoryAccessibility();

} // namespace cvd::gui
