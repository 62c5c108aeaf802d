#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class AbstractButton;

// A custom-painted button on the accessibility bus: its role, its name (the accessible name, else
// what the button shows), its checked and pressed state, and the press and toggle actions.
class AbstractButtonAccessible : public QAccessibleWidget
{
public:
    explicit AbstractButtonAccessible(AbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    AbstractButton* button() const;
};

} // namespace cvd::gui
