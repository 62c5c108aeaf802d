#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class DialogHolder;

// A dialog's card on the accessibility bus: a dialog named by its title, or by the dialog's own
// accessible name when it has no title (a message box gives its text).
class DialogAccessible : public QAccessibleWidget
{
public:
    explicit DialogAccessible(DialogHolder* holder);

    QString text(QAccessible::Text t) const override;

private:
    DialogHolder* holder() const;
};

// Makes dialog cards known to Qt's accessibility, once per process.
void installDialogAccessibility();

} // namespace cvd::gui
