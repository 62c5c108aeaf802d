#pragma once

#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class GRecaptchaWidget;

// The captcha check before the code request: once the check hands over its token, the page asks
// the server to send the code by the screen's delivery type, falling back from a service message
// to SMS and from SMS to a voice call when the server refuses the type. Built anew on each visit.
class StartupRecaptchaPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupRecaptchaPage(QWidget* parent);

    void prepare() override;
    bool isDisposable() const override { return true; }
    GRecaptchaWidget* captcha() const { return m_captcha; }

    void sendCode(int deliveryType, const QString& token);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override {}

private:
    void showErrorBox();

    QSize m_contentSize;
    QString m_token;
    GRecaptchaWidget* m_captcha;
};

} // namespace cvd::gui
