#include "gui/dialogs/profile/usergenderdialog.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

UserGenderDialog::UserGenderDialog(int gender)
    : Dialog(tr("Gender"), QString(), QString(), makeDialogStyle(guiStyle(), 200, 120, 30, 30))
    , m_group(new ButtonsGroup(this))
{
    const std::pair<base::CVUserInfo::Gender, QString> choices[] = {
        {base::CVUserInfo::NotSpecified, tr("Not specified")},
        {base::CVUserInfo::Male, tr("Male")},
        {base::CVUserInfo::Female, tr("Female")},
    };
    for (const auto& [id, text] : choices) {
        auto* button = new RadioButton(this, id, text, StyleFont(px(14), 0, 0));
        button->adjustSize();
        m_group->addButton(button);
        m_buttons.append(button);
    }
    m_group->setCheckedId(gender);
    // Connected after the current gender is checked: only the user's choice answers.
    connect(m_group, &ButtonsGroup::buttonToggled, this, [this] {
        emit selected(base::CVUserInfo::Gender(m_group->checkedId()));
        finish();
    });
}

void UserGenderDialog::layoutContent()
{
    const int x = (width() - m_buttons.first()->width()) / 4;
    int y = 0;
    for (RadioButton* button : std::as_const(m_buttons)) {
        button->move(x, y);
        y = button->geometry().bottom() + 1 + px(16);
    }
}

} // namespace cvd::gui
