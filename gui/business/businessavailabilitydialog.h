#pragma once

#include "gui/widgets/contextdialog.h"

#include <QList>

namespace cvd::gui {

class ButtonsGroup;
class RadioButton;

// The availability the signed-in user's business shows: available, unavailable, busy or by
// schedule. "Save" needs a choice and closes once the server took it.
class BusinessAvailabilityDialog : public ContextDialog
{
    Q_OBJECT

public:
    BusinessAvailabilityDialog();

    // In the order of their kinds, 1 to 4.
    const QList<RadioButton*>& buttons() const { return m_buttons; }
    ButtonsGroup* group() const { return m_group; }

    bool validate() override;
    bool apply() override;
    void layoutContent() override;

private:
    QList<RadioButton*> m_buttons;
    ButtonsGroup* m_group;
};

} // namespace cvd::gui
