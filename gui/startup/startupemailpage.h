#pragma once

#include "base/manager/applinkslistener.h"
#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

#include <array>

namespace cvd::gui {

class FlatButton;
class StartupEmailPageContent;
class SwitchBar;
class TextButton;

// The e-mail sign-in: log-in, sign-up and password recovery, each followed where needed by the
// verification of the code the back end e-mailed. One content shows at a time; a confirmation or
// recovery link fills the code of the matching verification.
class StartupEmailPage : public StartupPage, public rpc::RpcSender, public AppLinksListener
{
    Q_OBJECT

public:
    enum Content
    {
        Login = 0,
        Signup = 1,
        Recovery = 2,
        SignupVerification = 3,
        RecoveryVerification = 4,
        ContentCount = 5,
    };

    explicit StartupEmailPage(QWidget* parent);

    void prepare() override;
    void setCurrentContent(int index, bool focus);
    int currentContent() const { return m_current; }
    StartupEmailPageContent* content(int index) const { return m_contents[size_t(index)]; }
    const QString& pendingEmail() const { return m_pendingEmail; }
    void setPendingEmail(const QString& email) { m_pendingEmail = email; }
    FlatButton* nextButton() const { return m_next; }
    TextButton* phoneButton() const { return m_phone; }
    SwitchBar* tabBar() const { return m_tabs; }
    // The "Forgot Password?" step: the recovery slides in from the right.
    void showRecovery();

    qint32 onAppLink(const AppLink& link) override;

public slots:
    void validate();

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override;
    void showChildren() override;
    void onAnimationFinished(int kind) override;

private:
    void applyVisibility();
    void slideToContent(int index, int direction);
    int tabContentHeight() const;
    void submitCurrent();

    int m_current = Login;
    QString m_pendingEmail;
    SwitchBar* m_tabs;
    std::array<StartupEmailPageContent*, ContentCount> m_contents{};
    FlatButton* m_next;
    TextButton* m_phone;
};

} // namespace cvd::gui
