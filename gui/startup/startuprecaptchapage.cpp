#include "gui/startup/startuprecaptchapage.h"

#include "base/context/phonewithplus.h"
#include "base/manager/cvappmanager.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/grecaptchawidget.h"
#include "gui/startup/sentcodecallback.h"
#include "gui/startup/startupscreen.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

namespace cvd::gui {

namespace {

tl::Ptr<tl::auth::TLAuthCodeDeliveryType> deliveryObject(int type)
{
    switch (type) {
    case Sms:
        return tl::Ptr<tl::auth::TL_authCodeDeliveryTypeSMS>::create();
    case VoiceCall:
        return tl::Ptr<tl::auth::TL_authCodeDeliveryTypePhoneCall>::create();
    default:
        return tl::Ptr<tl::auth::TL_authCodeDeliveryTypeQuenmark>::create();
    }
}

} // namespace

StartupRecaptchaPage::StartupRecaptchaPage(QWidget* parent)
    : StartupPage(parent, NoLogo | NoDoneButton | NoTopMargin, UnlimitedWidth)
    , m_contentSize(px(100), px(100))
    , m_captcha(new GRecaptchaWidget(this))
{
    connect(m_captcha, &GRecaptchaWidget::loaded, this, [this] {
        if (m_captcha->isLoaded()) {
            setDoneActive(true);
            m_captcha->execute();
        }
    });
    connect(m_captcha, &GRecaptchaWidget::error, this, &StartupRecaptchaPage::showErrorBox);
    connect(m_captcha, &GRecaptchaWidget::finished, this, [this](const QString& token) {
        m_token = token;
        if (StartupScreen* screen = startupScreen()) {
            sendCode(screen->deliveryType(), token);
        }
    });
    connect(m_captcha, &GRecaptchaWidget::contentsResized, this, [this](const QSizeF& size) {
        const QSize rounded = size.toSize();
        if (rounded != m_contentSize) {
            m_contentSize = rounded;
            relayout();
        }
    });
}

void StartupRecaptchaPage::prepare()
{
    setBusy(false);
    relayout();
    setDoneActive(false);
    if (m_captcha->isLoaded()) {
        setDoneActive(true);
        m_captcha->execute();
    }
}

bool StartupRecaptchaPage::canProceed()
{
    showMessage(tr("Please pass the check."));
    if (m_captcha->isLoaded()) {
        setDoneActive(true);
        m_captcha->execute();
    }
    return false;
}

void StartupRecaptchaPage::back()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::PhonePage, true);
    }
}

void StartupRecaptchaPage::showErrorBox()
{
    auto* box = new MessageBox(tr("Error happened."), tr("Try Again"), tr("Back"), false);
    connect(box, &MessageBox::confirmed, m_captcha, &GRecaptchaWidget::retry);
    connect(box, &MessageBox::canceled, this, [this] {
        if (StartupScreen* screen = startupScreen()) {
            screen->toBegin();
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Ignored, OtherDialogs::Kept);
}

void StartupRecaptchaPage::sendCode(int deliveryType, const QString& token)
{
    StartupScreen* screen = startupScreen();
    if (screen == nullptr) {
        return;
    }
    setBusy(true);
    send(tl::Ptr<tl::auth::TLPSendCode>::create(base::phoneWithPlus(screen->phone()),
                                                deliveryObject(deliveryType), QStringLiteral("en"), token),
         SentCodeCallback::create(
             [this](const SentCodeInfo& info) {
                 setBusy(false);
                 if (StartupScreen* target = startupScreen()) {
                     target->setSentCode(info);
                     target->moveToPage(StartupScreen::CodePage);
                 }
             },
             [this](const Error& error) {
                 const QString name = error.toString();
                 logFailure("TLPSendCode", name);
                 setBusy(false);
                 StartupScreen* target = startupScreen();
                 if (target == nullptr) {
                     return;
                 }
                 if (name == QLatin1String("Error::BadRequestAlreadyAuthorized")) {
                     if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                         manager->logout();
                     }
                     return;
                 }
                 if (name == QLatin1String("Error::BadRequestWrongDeliveryType") &&
                     target->deliveryType() != VoiceCall) {
                     const int next = target->deliveryType() == ServiceMessage ? Sms : VoiceCall;
                     target->setDeliveryType(next);
                     sendCode(next, m_token);
                     return;
                 }
                 if (name == QLatin1String("Error::BadRequestInvalidReCaptchaToken")) {
                     showMessage(tr("Invalid recaptcha token."));
                 } else if (name == QLatin1String("Error::BadRequestPhoneNumberInvalid")) {
                     showMessage(tr("You have entered an invalid phone number. Please try again."));
                 } else if (name == QLatin1String("Error::BadRequestTooManyAttempts")) {
                     showMessage(tr("Too many retries. Please wait for a while."));
                 } else {
                     showErrorMessage(tr("Failed to send code."));
                 }
                 target->moveToPage(StartupScreen::PhonePage);
             }),
         {5000, 3}, 0, nullptr);
}

int StartupRecaptchaPage::contentHeight() const
{
    return availableHeight();
}

void StartupRecaptchaPage::layoutContent()
{
    const QRect content = contentRect();
    m_captcha->resize(content.size());
    m_captcha->move(content.left() + (content.width() - m_captcha->width()) / 2, content.top());
}

} // namespace cvd::gui
