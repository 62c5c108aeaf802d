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

// An e-mail address to which the back end sends a verification code, for a new account or a new
// password; the request is the subclass's.
class SignupBaseContent : public StartupEmailPageContent
{
    Q_OBJECT

public:
    SignupBaseContent(StartupEmailPage* page, QWidget* parent, const QString& labelText);

    void reset() override;
    void clearErrors() override;
    int contentHeight() const override;
    bool isValid() const override;
    void layoutContent() override;

    LineInput* emailInput() const { return m_email; }

protected:
    // The answer to the code request: the continuation, or the message for the error.
    void sendCodeRequest(const tl::Ptr<tl::core::CVLRequest>& request, const char* name, bool conflictToLogin,
                         std::function<void()> onDone);

private:
    Label* m_label;
    LineInput* m_email;
};

} // namespace cvd::gui
