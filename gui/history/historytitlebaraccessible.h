#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class HistoryTitleBar;

// The chat's title bar on the accessibility bus: a button named by the peer, described by its
// status line, whose press opens the peer's profile.
class HistoryTitleBarAccessible : public QAccessibleWidget
{
public:
    explicit HistoryTitleBarAccessible(HistoryTitleBar* bar);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
};

} // namespace cvd::gui
