#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class Checkbox;
class Label;

// The two privacy switches of the user's business profile: found by searches, takes scheduled
// calls. "Save" sends the profile's information with them and closes once the server took it.
class BusinessPrivacyDialog : public Dialog
{
    Q_OBJECT

public:
    explicit BusinessPrivacyDialog(base::CVUser* user);

    Checkbox* searchable() const { return m_searchable; }
    Checkbox* scheduledCalls() const { return m_scheduledCalls; }

    void onShown() override;
    bool apply() override;
    int contentWidth() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    base::CVUser* m_user;
    Label* m_title;
    Checkbox* m_searchable;
    Checkbox* m_scheduledCalls;
};

} // namespace cvd::gui
