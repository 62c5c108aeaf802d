#pragma once

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace cvd::base {
class HistoryMessage;
}

namespace cvd::gui {

class HistoryContent;
class HistoryContentAccessible;
class HistoryMessageView;

// One message row of a chat on the accessibility bus, found again by its message's serial; it is
// invalid once the message left the rows. Its name is the message's text (or what shows in its
// place), its description the delivery state of an own message, the time, the sender in a group,
// the quoted message and the media. Its children are the links of the message's text.
class HistoryRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
    Q_DECLARE_TR_FUNCTIONS(HistoryRowAccessible)

public:
    HistoryRowAccessible(HistoryContent* content, quint64 serial);
    ~HistoryRowAccessible() override;

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Its message menu, and the keyboard's focus on it.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    quint64 serial() const { return m_serial; }

private:
    static QString describe(const HistoryMessageView& bubble);
    static QString extras(const base::HistoryMessage& message);
    // The row's index in the laid-out rows, -1 once it left them.
    int row() const;
    // The row in the content's coordinates.
    QRect rowRect(int index) const;

    QPointer<HistoryContent> m_content;
    quint64 m_serial;
    mutable QList<QAccessible::Id> m_links;
};

} // namespace cvd::gui
