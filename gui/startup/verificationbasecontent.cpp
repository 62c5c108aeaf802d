#include "gui/startup/verificationbasecontent.h"

#include "base/manager/accountmanager.h"
#include "gui/startup/startupemailpage.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/cvlrequest.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

#include <QPainter>

namespace cvd::gui {

VerificationBaseContent::VerificationBaseContent(StartupEmailPage* page, QWidget* parent,
                                                 const QString& passwordTitle,
                                                 const QString& confirmationTitle)
    : StartupEmailPageContent(page, parent)
    , m_title(new Label(this, QString(), guiStyle().font(FontSlot::StartupLabel), Qt::AlignHCenter))
    , m_subtitle(new Label(this, QString(), guiStyle().font(FontSlot::StartupText), Qt::AlignHCenter))
    , m_code(makeInput(tr("Verification Code")))
    , m_password(makePasswordInput(passwordTitle))
    , m_confirmation(makeInput(confirmationTitle))
{
    m_confirmation->setEchoMode(QLineEdit::Password);
    setFocusProxy(m_code);
    setVerified(false);
}

void VerificationBaseContent::setVerified(bool verified)
{
    m_verified = verified;
    if (verified) {
        m_title->setText(tr("Email Verified"));
        m_subtitle->setText(tr("Your email address was successfully verified"));
    } else {
        m_title->setText(tr("Verify Your Email Address"));
        m_subtitle->setText(tr("Enter the verification code we sent you by email\nand select your password"));
    }
    for (LineInput* input : {m_code, m_password, m_confirmation}) {
        input->setVisible(!verified);
    }
    layoutContent();
    update();
}

bool VerificationBaseContent::passwordsMatch()
{
    if (m_password->text() == m_confirmation->text()) {
        return true;
    }
    m_confirmation->setError(true, tr("Passwords do not match"));
    return false;
}

void VerificationBaseContent::reset()
{
    for (LineInput* input : {m_code, m_password, m_confirmation}) {
        input->clear();
    }
    clearErrors();
    setVerified(false);
}

void VerificationBaseContent::clearErrors()
{
    for (LineInput* input : {m_code, m_password, m_confirmation}) {
        input->setError(false, QString());
    }
}

int VerificationBaseContent::iconHeight() const
{
    const StylePixmap* icon = guiStyle().icon(IconSlot::EmailConfirmed);
    return icon != nullptr ? icon->height() : 0;
}

int VerificationBaseContent::contentHeight() const
{
    if (m_verified) {
        return iconHeight() + m_title->height() + m_subtitle->height() + 3 * spacing();
    }
    return m_title->height() + m_subtitle->height() + m_code->height() + m_password->height() +
           m_confirmation->height() + 7 * spacing();
}

bool VerificationBaseContent::isValid() const
{
    return m_code->isValid() && m_password->isValid();
}

void VerificationBaseContent::layoutContent()
{
    m_title->setMaxWidth(width());
    m_subtitle->setMaxWidth(width());
    const int top = m_verified ? iconHeight() + 2 * spacing() : 0;
    m_title->move((width() - m_title->width()) / 2, top);
    m_subtitle->move((width() - m_subtitle->width()) / 2, m_title->geometry().bottom() + 1 + spacing());
    m_code->resize(width(), m_code->height());
    m_code->move(0, m_subtitle->geometry().bottom() + 1 + 4 * spacing());
    m_password->resize(width(), m_password->height());
    m_password->move(0, m_code->geometry().bottom() + 1 + spacing());
    m_confirmation->resize(width(), m_confirmation->height());
    m_confirmation->move(0, m_password->geometry().bottom() + 1 + spacing());
}

void VerificationBaseContent::sendVerification(const tl::Ptr<tl::core::CVLRequest>& request,
                                               std::function<void()> onDone,
                                               std::function<void(const Error&)> onError)
{
    page()->setBusy(true);
    send(request,
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this, onDone](const tl::auth::TLAuthorization& authorization) {
                 setVerified(true);
                 page()->setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, 2);
                 }
                 onDone();
             },
             [this, onError](const Error& error) {
                 page()->setBusy(false);
                 onError(error);
             }),
         {5000, 3}, 0, nullptr);
}

void VerificationBaseContent::paintEvent(QPaintEvent*)
{
    if (!m_verified) {
        return;
    }
    if (const StylePixmap* icon = guiStyle().icon(IconSlot::EmailConfirmed);
        icon != nullptr && !icon->isNull()) {
        QPainter painter(this);
        painter.drawPixmap((width() - icon->width()) / 2, 0, icon->pixmap());
    }
}

} // namespace cvd::gui
