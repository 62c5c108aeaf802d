#include "gui/startup/startupscreen.h"

#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "core/applog.h"
#include "core/currentauthkey.h"
#include "core/globalconfig.h"
#include "gui/startup/startupcodepage.h"
#include "gui/startup/startupemailpage.h"
#include "gui/startup/startupoauthpage.h"
#include "gui/startup/startuporganizationpage.h"
#include "gui/startup/startuporganizationsignuppage.h"
#include "gui/startup/startuppasswordpage.h"
#include "gui/startup/startupphonepage.h"
#include "gui/startup/startupqrcodeauthpage.h"
#include "gui/startup/startuprecaptchapage.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int SlideMs = 300;

void logError(const char* text)
{
    log(nullptr, LogLevel::Error, 0, text);
}

} // namespace

StartupScreen::StartupScreen(QWidget* parent)
    : AbstractScreen(parent)
{
    setAccessibleName(tr("Sign in"));
}

int StartupScreen::startPageId()
{
    return config::hasFeature(config::Feature::OAuthSignIn) ? OAuthPage : QrCodePage;
}

bool StartupScreen::isAuthorized()
{
    const config::CurrentAuthKey& current = config::currentAuthKey();
    return current.key && current.key->id() != 0 && current.expiresAt > 0;
}

StartupPage* StartupScreen::makePage(int id)
{
    switch (id) {
    case OAuthPage:
        // Only a deployment that names an identity provider signs in through it.
        return config::hasFeature(config::Feature::OAuthSignIn) ? new StartupOAuthPage(this) : nullptr;
    case QrCodePage:
        return new StartupQrCodeAuthPage(this);
    case PhonePage:
        return new StartupPhonePage(this);
    case CaptchaPage:
        return new StartupRecaptchaPage(this);
    case CodePage:
        return new StartupCodePage(this);
    case EmailPage:
        return new StartupEmailPage(this);
    case PasswordPage:
        return new StartupPasswordPage(this);
    case OrganizationPage: {
        base::AccountManager* accounts = base::AccountManager::instance();
        base::PersistentAccount* account = accounts != nullptr && accounts->account() != nullptr
                                               ? accounts->account()->asPersistent()
                                               : nullptr;
        // A signed-out manager keeps an empty account, which has no communities to choose from.
        return account != nullptr && !account->isEmpty() ? new StartupOrganizationPage(this, account)
                                                         : nullptr;
    }
    case OrganizationSignupPage:
        return new StartupOrganizationSignupPage(this);
    default:
        return nullptr;
    }
}

bool StartupScreen::createPage(int id)
{
    if (id >= PageCount) {
        return false;
    }
    if (id < 0) {
        logError("StartupScreen::createPage() unknown page");
        return false;
    }
    if (m_pages[size_t(id)] != nullptr) {
        return true;
    }
    StartupPage* made = makePage(id);
    if (made == nullptr) {
        return false;
    }
    m_pages[size_t(id)] = made;
    return true;
}

StartupPage* StartupScreen::page(int id)
{
    return createPage(id) ? m_pages[size_t(id)] : nullptr;
}

void StartupScreen::leavePage(int id)
{
    StartupPage* left = m_pages[size_t(id)];
    if (left == nullptr) {
        return;
    }
    left->leave();
    if (left->isDisposable()) {
        m_pages[size_t(id)] = nullptr;
        left->hide();
        left->deleteLater();
    } else {
        left->hide();
    }
}

void StartupScreen::moveToPage(int id, bool isBack)
{
    if (id < 0 || id >= PageCount) {
        logError("StartupScreen::moveToPage() unknown page");
        return;
    }
    if (!createPage(id)) {
        logError("StartupScreen::moveToPage() failed to create page");
        return;
    }
    StartupPage* target = m_pages[size_t(id)];
    StartupPage* current = m_pages[size_t(m_current)];
    if (current != nullptr && current->isVisible() && current != target) {
        const QPixmap snapshot = current->grab(current->rect());
        leavePage(m_current);
        target->prepare();
        target->slideTo(snapshot, isBack ? FromLeft : FromRight, SlideMs);
    } else {
        if (current != nullptr && current != target) {
            current->leave();
        }
        target->prepare();
        target->show();
        target->setFocus(Qt::OtherFocusReason);
    }
    setFocusProxy(target);
    m_current = id;
}

void StartupScreen::moveToPage(int id)
{
    moveToPage(id, false);
}

void StartupScreen::toBegin()
{
    onHidden();
    leavePage(m_current);
    const int start = startPageId();
    if (!createPage(start)) {
        return;
    }
    StartupPage* target = m_pages[size_t(start)];
    target->prepare();
    target->show();
    setFocusProxy(target);
    target->setFocus(Qt::OtherFocusReason);
    m_current = start;
}

void StartupScreen::back()
{
    if (m_current == startPageId()) {
        return;
    }
    moveToPage(qMax(m_current - 1, 0), true);
}

void StartupScreen::prepareToShow()
{
    if (config::currentAuthKey().expiresAt > 0) {
        moveToPage(OrganizationPage, false);
        return;
    }
    toBegin();
}

// The window asks only without an authorization, where prepareToShow shows the start page.
void StartupScreen::prepareAhead()
{
    if (StartupPage* start = page(startPageId())) {
        start->ensurePolished();
    }
}

void StartupScreen::onHidden()
{
    m_sentCode = SentCodeInfo();
    m_phone.clear();
    m_selectedOrganizationName.clear();
    m_deliveryType = Sms;
}

void StartupScreen::resizeEvent(QResizeEvent*)
{
    for (StartupPage* built : m_pages) {
        if (built != nullptr) {
            built->setGeometry(0, 0, width(), height());
        }
    }
}

void StartupScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    const StylePixmap* background = guiStyle().icon(IconSlot::ChatBackground);
    painter.fillRect(rect(), background != nullptr && !background->isNull() ? QBrush(background->pixmap())
                                                                            : QBrush(Qt::white));
}

} // namespace cvd::gui
