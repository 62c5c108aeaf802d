/*
 * Takes the one-time code and signs the user in with it. prepare() resets the page from the
 * delivery type and sent-code data kept on StartupScreen, then either runs the resend countdown or
 * offers another code at once. A code of full length goes through canProceed() to the server, and
 * the answer decides the next step: on to another page, back, or another try here. A successful
 * sign-in and back() both cancel the pending delivery first and clear the stored sent code
 * afterwards, because the cancel request needs its hash.
 */
#include "gui/startup/startupcodepage.h"

#include "base/context/phonewithplus.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/securecoderesenddialog.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"
#include "tl/generated/tl.h"

namespace cvd::gui {

namespace {

// The deadline is kept in whole seconds, so a tick each half second shows a new second at most
// about half a second late.
constexpr int ResendIntervalMs = 500;

int codeLength()
{
    return config::serverConfig().codeLength;
}

QString lastPhone()
{
    return base::phoneWithPlus(config::lastLoginPhone());
}

} // namespace

StartupCodePage::StartupCodePage(QWidget* parent)
    : StartupPage(parent, NoLogo | NoDoneButton, px(400))
    , m_code(new LineInput(this, tr("Code"), codeLength(), guiStyle().font(FontSlot::StartupText),
                           guiStyle().font(FontSlot::InputTitle), 0, LineInput::Digits))
    , m_delivery(new Label(this, tr("We have sent you a verification code"),
                           guiStyle().font(FontSlot::StartupText), Qt::AlignHCenter))
    , m_resend(new TextButton(this, QString(), 0, guiStyle().color(ColorSlot::ButtonAccent),
                              guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::Bold)))
    , m_now([] { return Clock::instance().now(); })
{
    m_resendTimer.setInterval(ResendIntervalMs);
    m_code->resize(px(200), m_code->height());
    setFocusProxy(m_code);
    // The page has no Done button, so reaching the full length in this signal is what submits the
    // code.
    connect(m_code, &QLineEdit::textChanged, this, &StartupCodePage::onInputCodeTextChanged);
    connect(&m_resendTimer, &QTimer::timeout, this, &StartupCodePage::onTimerResendTimeout);
    connect(m_resend, &TextButton::clicked, this, &StartupCodePage::openResendDialog);
}

void StartupCodePage::prepare()
{
    setBusy(false);
    setTitle(lastPhone(), guiStyle().font(FontSlot::StartupTitle));
    StartupScreen* screen = startupScreen();
    // Without a screen the page acts as if an SMS was sent; a type other than the two tested
    // leaves the label's earlier text in place.
    const int delivery = screen != nullptr ? screen->deliveryType() : Sms;
    if (delivery == ServiceMessage) {
        m_delivery->setText(
            tr("We have sent you a code in %0 private message.\nRequest another code to receive "
               "it in SMS")
                .replace(QLatin1String("%0"), QStringLiteral("Corvani")));
    } else if (delivery == Sms) {
        m_delivery->setText(tr("We have sent you an SMS with a code"));
    }
    // Clearing a filled input fires textChanged, but the empty text is short of the code length,
    // so nothing is sent.
    m_code->clear();
    m_code->setEnabled(true);
    m_code->setError(false, QString());
    // A code sent as a service message has no waiting time: the button is set at once and no
    // countdown runs.
    if (delivery == ServiceMessage) {
        m_resendTimer.stop();
        updateResendButton();
    } else {
        // An absolute deadline keeps late timer ticks from stretching the wait. With the clock at
        // 1000 and a retryTimeout of 60 the deadline is 1060, and a tick at 1015 shows 45 seconds
        // left.
        m_resendDeadline = m_now() + (screen != nullptr ? screen->sentCode().retryTimeout : 0);
        m_resendTimer.start();
        // Shows the remaining time without waiting for the first tick. It follows start() because
        // a deadline already reached, as with a timeout of 0, stops the timer right here.
        onTimerResendTimeout();
    }
    relayout();
}

void StartupCodePage::onTimerResendTimeout()
{
    const qint64 remaining = m_resendDeadline - m_now();
    if (remaining <= 0) {
        updateResendButton();
        m_resendTimer.stop();
        return;
    }
    m_resend->setText(tr("You can repeatedly request a code in %0")
                          .replace(QLatin1String("%0"), formatDuration(remaining)));
    m_resend->setActive(false);
    // layoutContent() centres the button by its current width, so each change of its text is
    // followed by a new layout.
    relayout();
}

// Sets the button for the time after the countdown: active only if the sent-code data still names
// a way to deliver another code.
void StartupCodePage::updateResendButton()
{
    StartupScreen* screen = startupScreen();
    if (screen == nullptr || screen->sentCode().hasNoDeliveryType()) {
        m_resend->setText(tr("Code delivery unavailable"));
        m_resend->setActive(false);
    } else {
        m_resend->setText(tr("Resend Code"));
        m_resend->setActive(true);
    }
    relayout();
}

void StartupCodePage::openResendDialog()
{
    StartupScreen* screen = startupScreen();
    // The button's active state is the one record of whether a resend is allowed now, so a click
    // during the countdown or without a delivery type ends here.
    if (screen == nullptr || !m_resend->isActive()) {
        return;
    }
    auto* dialog = new SecureCodeResendDialog(screen->sentCode());
    // The dialog answers later, so the screen is looked up again. No code is requested here: the
    // chosen type is stored first, then the captcha page takes over.
    connect(dialog, &SecureCodeResendDialog::resend, this, [this](int type) {
        if (StartupScreen* current = startupScreen()) {
            current->setDeliveryType(type);
            current->moveToPage(StartupScreen::CaptchaPage);
        }
    });
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
}

// Each edit removes the error mark of the last attempt. With a code length of 5, the fifth digit
// submits; deleting one and typing another submits again.
void StartupCodePage::onInputCodeTextChanged(const QString& text)
{
    m_code->setError(false, QString());
    if (text.size() == codeLength()) {
        canProceed();
    }
}

// Shared by the successful sign-in and the answer that a password is needed. The target depends on
// isAuthorized(), not on which of the two called.
void StartupCodePage::afterSignIn()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::isAuthorized() ? StartupScreen::OrganizationPage
                                                         : StartupScreen::PasswordPage);
    }
}

// Returns false in every case, because the answer comes later and the callbacks change the page
// themselves; this is also why proceed() is empty. The length is checked again here since the
// input handler need not be the only caller.
bool StartupCodePage::canProceed()
{
    const QString code = m_code->text();
    StartupScreen* screen = startupScreen();
    if (code.size() != codeLength() || screen == nullptr) {
        return false;
    }
    setBusy(true);
    // Kept on the screen because the input here is emptied by the next prepare().
    screen->setEnteredCode(code);
    send(tl::Ptr<tl::auth::TLPAuthorizeAccount>::create(lastPhone(), screen->sentCode().phoneCodeHash, code,
                                                        QString()),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this](const tl::auth::TLAuthorization& authorization) {
                 setBusy(false);
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, 1);
                 }
                 // The authorization is stored before this call, so afterSignIn() runs with it in
                 // place. The page turns busy again for the cancel request and stays so while it
                 // is left; prepare() ends that state on the next visit.
                 cancelCodeDelivery([this] {
                     if (StartupScreen* target = startupScreen()) {
                         target->setSentCode(SentCodeInfo());
                     }
                     afterSignIn();
                 });
             },
             [this](const Error& error) {
                 setBusy(false);
                 const QString name = error.toString();
                 StartupScreen* target = startupScreen();
                 if (name == QLatin1String("Error::BadRequestAlreadyAuthorized")) {
                     logFailure("TLPAuthorizeAccount", QStringLiteral("already authorized"));
                     if (base::CVAppManager* manager = base::CVAppManager::instance()) {
                         manager->logout();
                     }
                 } else if (name == QLatin1String("Error::BadRequestCodeExpired")) {
                     logFailure("TLPAuthorizeAccount", QStringLiteral("code expired"), LogLevel::Warn);
                     showMessage(tr("Code expired."));
                     if (target != nullptr) {
                         // The hash belongs to the expired code, so the stored data is dropped
                         // before leaving the page.
                         target->setSentCode(SentCodeInfo());
                         target->back();
                     }
                 } else if (name == QLatin1String("Error::BadRequestCodeInvalid")) {
                     logFailure("TLPAuthorizeAccount", QStringLiteral("invalid code"), LogLevel::Warn);
                     // The notice waits for its OK, so the user reads it before typing again.
                     const QString text = tr("You have entered an invalid code.\nPlease try again.");
                     log(nullptr, LogLevel::Info, 0, "message:", text);
                     UiFacade::instance()->showDialog(new MessageBox(text, MessageBox::Ok, false),
                                                      OutsideClick::Closes, OtherDialogs::Kept);
                     // The wrong code stays in the input, marked, for the user to correct; the
                     // next edit takes the mark away.
                     m_code->setError(true, QString());
                 } else if (name == QLatin1String("Error::BadRequestPasswordInvalid")) {
                     // A needed password is the next step of the sign-in, not a failed attempt, so
                     // the user sees no message.
                     logFailure("TLPAuthorizeAccount", QStringLiteral("password needed"), LogLevel::Info, 1);
                     afterSignIn();
                 } else {
                     logFailure("TLPAuthorizeAccount", name);
                     showErrorMessage(tr("Authorization failed."));
                 }
             }),
         {5000, 3}, 0, nullptr);
    return false;
}

// Runs the continuation after success and after failure alike, so a cancel the server refuses is
// logged but does not hold the user on the page. The hash is read here, which is why callers clear
// the sent code only inside the continuation. The busy state is set but not ended here; that is
// left to the continuation or to prepare().
void StartupCodePage::cancelCodeDelivery(std::function<void()> continuation)
{
    StartupScreen* screen = startupScreen();
    setBusy(true);
    const QString hash = screen != nullptr ? screen->sentCode().phoneCodeHash : QString();
    send(tl::Ptr<tl::auth::TLPCancelCodeDelivery>::create(lastPhone(), hash),
         rpc::RpcCallbackEx<tl::CVLVoid>::create([continuation](const tl::CVLVoid&) { continuation(); },
                                                 [continuation](const Error& error) {
                                                     logFailure("TLPCancelCodeDelivery", error.toString());
                                                     continuation();
                                                 }),
         {2000, 3}, 0, nullptr);
}

void StartupCodePage::back()
{
    cancelCodeDelivery([this] {
        setBusy(false);
        if (StartupScreen* screen = startupScreen()) {
            screen->setSentCode(SentCodeInfo());
            screen->moveToPage(StartupScreen::PhonePage, true);
        }
    });
}

// The gaps add up to 60 scaled pixels, while layoutContent() uses 24 and 12 between the widgets;
// the other 24 remain as room below the button.
int StartupCodePage::contentHeight() const
{
    return m_code->height() + m_delivery->height() + m_resend->height() + 2 * px(24) + px(12);
}

void StartupCodePage::layoutContent()
{
    const QRect content = contentRect();
    // The width limit comes first, since the label's width is used to centre it and its height
    // places the button.
    m_delivery->setMaxWidth(content.width());
    m_code->move(content.left() + (content.width() - m_code->width()) / 2, content.top());
    // QRect's bottom() is the last row inside the rectangle: top 10 and height 20 give 29, so the
    // 1 added leads to the first free row, 30.
    m_delivery->move(content.left() + (content.width() - m_delivery->width()) / 2,
                     m_code->geometry().bottom() + 1 + px(24));
    m_resend->move(content.left() + (content.width() - m_resend->width()) / 2,
                   m_delivery->geometry().bottom() + 1 + px(12));
}

} // namespace cvd::gui
