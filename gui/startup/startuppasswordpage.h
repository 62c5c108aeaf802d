#pragma once

#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class Label;
class LineInput;

// The two-step password: the sign-in with the code is sent again, with the password.
class StartupPasswordPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupPasswordPage(QWidget* parent);

    void prepare() override;
    LineInput* passwordInput() const { return m_password; }

public slots:
    void onInputPasswordTextChanged(const QString& text);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override {}

private:
    LineInput* m_password;
    Label* m_description;
};

} // namespace cvd::gui
