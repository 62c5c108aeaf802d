#pragma once

#include "base/objects/cvuserinfo.h"
#include "gui/widgets/dialog.h"

#include <QList>

namespace cvd::gui {

class ButtonsGroup;
class RadioButton;

// Picks the gender of the personal info; a choice closes it at once.
class UserGenderDialog : public Dialog
{
    Q_OBJECT

public:
    explicit UserGenderDialog(int gender);

    const QList<RadioButton*>& buttons() const { return m_buttons; }
    ButtonsGroup* group() const { return m_group; }

    void layoutContent() override;

signals:
    void selected(cvd::base::CVUserInfo::Gender gender);

private:
    QList<RadioButton*> m_buttons;
    ButtonsGroup* m_group;
};

} // namespace cvd::gui
