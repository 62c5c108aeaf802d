#pragma once

#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class LineInput;

// The registration in the community picked on the community page: a name, an optional last name,
// and the community's context made active once the server has registered the user.
class StartupOrganizationSignupPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupOrganizationSignupPage(QWidget* parent);

    void prepare() override;
    LineInput* nameInput() const { return m_name; }
    LineInput* lastNameInput() const { return m_lastName; }

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override;

private:
    LineInput* m_name;
    LineInput* m_lastName;
};

} // namespace cvd::gui
