#pragma once

#include "core/asyncop.h"
#include "gui/widgets/contextdialog.h"

namespace cvd::gui {

class ButtonsGroup;
class Label;
class RadioButton;

// Who may see the user's online status in the active organization: 0 everybody, 1 the contacts,
// 2 nobody. The choice shown follows the context; saving asks the server, whose update changes it.
class UserStatusPrivacyDialog : public ContextDialog
{
    Q_OBJECT

public:
    UserStatusPrivacyDialog();
    ~UserStatusPrivacyDialog() override;

    ButtonsGroup* group() const { return m_group; }
    RadioButton* button(int value) const;

    void onShown() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void onStatusPrivacyChanged(int value) override;

private:
    Label* m_title;
    RadioButton* m_everybody;
    RadioButton* m_contacts;
    RadioButton* m_nobody;
    ButtonsGroup* m_group;
    AsyncOp m_save;
};

} // namespace cvd::gui
