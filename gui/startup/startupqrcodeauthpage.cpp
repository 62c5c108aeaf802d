#include "gui/startup/startupqrcodeauthpage.h"

#include "base/manager/accountmanager.h"
#include "base/manager/applink.h"
#include "core/currentauthkey.h"
#include "core/globalconfig.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int RevealMs = 1000;
constexpr int PollMs = 4000;
constexpr int SpinMs = 750;

int s1()
{
    return px(16);
}

} // namespace

QString StartupQrCodeAuthPage::payload(qint64 authKeyId, const QString& code)
{
    return makeApproveAuthLink(authKeyId, code);
}

StartupQrCodeAuthPage::StartupQrCodeAuthPage(QWidget* parent)
    : StartupPage(parent, NoLogo | NoDoneButton | NoBackButton, px(300))
    , m_qrSize(px(120))
    , m_spinner(easeLinear, [this] { update(); })
    , m_title(new Label(
          this, tr("Scan QR code from %0 Mobile").replace(QLatin1String("%0"), QStringLiteral("Corvani")),
          guiStyle().font(FontSlot::BoldTitle)))
    , m_instructions(new Label(this, QString(), guiStyle().font(FontSlot::StartupText)))
    , m_phoneLink(new TextButton(this, tr("Or log in using your phone number"), 0,
                                 guiStyle().color(ColorSlot::ButtonAccent),
                                 guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::Bold)))
    , m_retry(new TextButton(this, tr("Failed to get a sign-in code. Try again"), 0,
                             guiStyle().color(ColorSlot::ButtonAccent),
                             guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::Bold)))
{
    m_instructions->setMarkedText(
        tr("1. Open %0 on your phone\n2. Go to Settings >\n  - <b>Android</b>: Devices > Scan QR code\n  - "
           "<b>iOS</b>: Security > Active Sessions > Scan QR code\n3. Scan this QR to Log in")
            .replace(QLatin1String("%0"), QStringLiteral("Corvani")));
    m_revealTimer.setSingleShot(true);
    m_revealTimer.setInterval(RevealMs);
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(PollMs);
    connect(&m_revealTimer, &QTimer::timeout, this, &StartupQrCodeAuthPage::reveal);
    connect(&m_pollTimer, &QTimer::timeout, this, &StartupQrCodeAuthPage::poll);
    connect(m_phoneLink, &TextButton::clicked, this, &StartupQrCodeAuthPage::proceed);
    connect(m_retry, &TextButton::clicked, this, &StartupQrCodeAuthPage::requestCode);
    m_retry->hide();
}

void StartupQrCodeAuthPage::prepare()
{
    requestCode();
    relayout();
}

void StartupQrCodeAuthPage::leave()
{
    m_revealTimer.stop();
    m_pollTimer.stop();
    m_spinner.stop();
    cancelAll();
}

bool StartupQrCodeAuthPage::isCurrent() const
{
    const StartupScreen* screen = startupScreen();
    return screen != nullptr && screen->currentPage() == this;
}

void StartupQrCodeAuthPage::requestCode()
{
    // A new code: the answers for the one before are of no use.
    m_pollTimer.stop();
    cancelAll();
    m_code.clear();
    m_qr = QPixmap();
    m_retry->hide();
    m_spinner.animate(0.0f, 1.0f, SpinMs, true);
    send(tl::Ptr<tl::auth::TLPRequestAuthentication>::create(),
         rpc::RpcCallbackEx<tl::auth::TLRequestAuthenticationResponse>::create(
             [this](const tl::auth::TLRequestAuthenticationResponse& response) {
                 m_code = response.code.toQString();
                 m_qr = makeQrPixmap(payload(qint64(config::currentAuthKey().key->id()), m_code), m_qrSize);
                 // A code that cannot be drawn is of no use: the page says it failed.
                 if (m_qr.isNull()) {
                     m_code.clear();
                 } else {
                     m_pollTimer.start();
                 }
                 m_revealTimer.start();
             },
             [this](const Error& error) {
                 logFailure("TLPRequestAuthentication", error.toString());
                 m_revealTimer.start();
             }),
         {5000, 3}, 0, nullptr);
}

void StartupQrCodeAuthPage::reveal()
{
    m_spinner.stop();
    // Without a code the square stays empty: say so and offer another request.
    m_retry->setVisible(m_code.isEmpty() && isVisible());
    relayout();
}

void StartupQrCodeAuthPage::poll()
{
    send(tl::Ptr<tl::auth::TLPGetCurrentAuthorization>::create(),
         rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
             [this](const tl::auth::TLAuthorization& authorization) {
                 if (!isCurrent()) {
                     return;
                 }
                 if (base::AccountManager* accounts = base::AccountManager::instance()) {
                     accounts->updateAuthorization(authorization, 1);
                 }
                 proceed();
             },
             [this](const Error& error) {
                 // Until the phone approves the code the answer is "unauthorized": no failure.
                 const QString name = error.toString();
                 const bool waiting = name == QLatin1String("Error::UnauthorizedAccount");
                 logFailure("TLPGetCurrentAuthorization", name, waiting ? LogLevel::Info : LogLevel::Error,
                            waiting ? 1 : 0);
                 if (isCurrent()) {
                     m_pollTimer.start();
                 }
             }),
         {5000, 3}, 0, nullptr);
}

void StartupQrCodeAuthPage::proceed()
{
    leave();
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::isAuthorized() ? StartupScreen::OrganizationPage
                                                         : StartupScreen::PhonePage);
    }
}

QRect StartupQrCodeAuthPage::qrRect() const
{
    const QRect content = contentRect();
    return QRect(content.left() + (content.width() - m_qrSize) / 2, content.top() + s1(), m_qrSize, m_qrSize);
}

int StartupQrCodeAuthPage::contentHeight() const
{
    return s1() + m_qrSize + m_title->height() + s1() + m_instructions->height() + 2 * s1() +
           m_phoneLink->height();
}

void StartupQrCodeAuthPage::layoutContent()
{
    const QRect content = contentRect();
    const QRect qr = qrRect();
    const int left = content.left() + qMax(0, (content.width() - m_instructions->width()) / 2);
    m_title->move(left, qr.bottom() + 1 + s1());
    m_instructions->move(left, m_title->geometry().bottom() + 1 + s1());
    m_phoneLink->move(content.left() + (content.width() - m_phoneLink->width()) / 2,
                      m_instructions->geometry().bottom() + 1 + 2 * s1());
    m_retry->move(content.left() + (content.width() - m_retry->width()) / 2,
                  qr.top() + (qr.height() - m_retry->height()) / 2);
}

void StartupQrCodeAuthPage::paintEvent(QPaintEvent* event)
{
    StartupPage::paintEvent(event);
    if (!isIdle()) {
        return;
    }
    QPainter painter(this);
    const QRect qr = qrRect();
    if (m_spinner.isFinished()) {
        if (!m_qr.isNull()) {
            painter.drawPixmap(qr.topLeft(), m_qr);
        }
        return;
    }
    const int inset = int(m_qrSize * 0.15);
    paintProgressRing(painter, qr.adjusted(inset, inset, -inset, -inset),
                      guiStyle().color(ColorSlot::ButtonAccent), StyleColor(Qt::transparent), 0.6f,
                      m_spinner.value() * 360.0f, px(5));
}

} // namespace cvd::gui
