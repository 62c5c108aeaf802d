#pragma once

#include "gui/startup/startupemailpagecontent.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace cvd {
class Error;
}
namespace tl::core {
class CVLRequest;
}

namespace cvd::gui {

class Label;

// The code the back end e-mailed and a new password twice; after a successful request it shows
// the verified state instead of the form. The request is the subclass's.
class VerificationBaseContent : public StartupEmailPageContent
{
    Q_OBJECT

public:
    VerificationBaseContent(StartupEmailPage* page, QWidget* parent, const QString& passwordTitle,
                            const QString& confirmationTitle);

    void setVerified(bool verified);
    bool isVerified() const { return m_verified; }
    bool passwordsMatch();

    void reset() override;
    void clearErrors() override;
    int contentHeight() const override;
    bool isValid() const override;
    void layoutContent() override;

    LineInput* codeInput() const { return m_code; }
    LineInput* passwordInput() const { return m_password; }
    LineInput* confirmationInput() const { return m_confirmation; }
    Label* titleLabel() const { return m_title; }

protected:
    // Sends the request; on its answer the verified state, the authorization and the continuation.
    void sendVerification(const tl::Ptr<tl::core::CVLRequest>& request, std::function<void()> onDone,
                          std::function<void(const Error&)> onError);
    void paintEvent(QPaintEvent* event) override;

private:
    int iconHeight() const;

    bool m_verified = false;
    Label* m_title;
    Label* m_subtitle;
    LineInput* m_code;
    LineInput* m_password;
    LineInput* m_confirmation;
};

} // namespace cvd::gui
