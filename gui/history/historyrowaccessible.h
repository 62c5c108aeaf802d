#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace cvd::gui {

class HistoryContent;
class HistoryContentAccessible;

// One message row of a chat on the accessibility bus, found again by its message's serial; it is
// invalid once the message left the rows.
class HistoryRowAccessible : public QAccessibleInterface
{
public:
    HistoryRowAccessible(HistoryContent* content, quint64 serial);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    quint64 serial() const { return m_serial; }

private:
    // The row's index in the laid-out rows, -1 once it left them.
    int row() const;
    // The row in the content's coordinates.
    QRect rowRect(int index) const;

    QPointer<HistoryContent> m_content;
    quint64 m_serial;
};

} // namespace cvd::gui
