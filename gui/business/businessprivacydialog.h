#pragma once

#include "gui/widgets/dialog.h"
#include "rpc/rpcsenderincontext.h"

namespace cvd {
class Error;
}
namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class Checkbox;
class Label;

// The two privacy switches of the user's business profile: found by searches, takes scheduled
// calls. "Save" sends the profile's information with them and closes once the server took it.
class BusinessPrivacyDialog : public Dialog, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    explicit BusinessPrivacyDialog(base::CVUser* user);

    Checkbox* searchable() const { return m_searchable; }
    Checkbox* scheduledCalls() const { return m_scheduledCalls; }

    IOrganizationContext* context() const override;
    void onShown() override;
    bool apply() override;
    int contentWidth() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    void onSaveFailed(const Error& error);

    base::CVUser* m_user;
    Label* m_title;
    Checkbox* m_searchable;
    Checkbox* m_scheduledCalls;
};

} // namespace cvd::gui
