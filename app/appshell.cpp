/*
 * Passes the screens' requests on to the application object and the log services, and relays its
 * passcode and language changes to the UI facade. It keeps nothing but the application pointer, so
 * lock and passcode answers are read afresh on each call.
 */
#include "app/appshell.h"

#include "app/appservices.h"
#include "app/crash/applogsender.h"
#include "app/cvapp.h"
#include "gui/screens/uifacade.h"

namespace cvd {

AppShell::AppShell(CVApp* app)
    : m_app(app)
{
    gui::UiFacade* facade = gui::UiFacade::instance();
    QObject::connect(app, &CVApp::passcodeChanged, facade, &gui::UiFacade::passcodeChanged);
    QObject::connect(app, &CVApp::languageChanged, facade, &gui::UiFacade::languageChanged);
}

bool AppShell::isLocked() const
{
    return m_app->isLocked();
}

bool AppShell::unlock(const QString& passcode)
{
    return m_app->unlock(passcode);
}

void AppShell::saveSettings(int kind)
{
    m_app->saveSettings(kind);
}

void AppShell::removePasscode()
{
    m_app->clearPasscode();
}

bool AppShell::setLocalPasscode(const QString& passcode)
{
    return m_app->setLocalPasscode(passcode);
}

void AppShell::sendLog()
{
    // The qualified name reaches the free function; a bare sendLog would find this method.
    cvd::sendLog(false);
}

void AppShell::sendLogText(const QByteArray& data, const QString& logId)
{
    // Without a sender the text is dropped and the caller is not told.
    if (AppLogSender* sender = AppLogSender::instance()) {
        sender->send(data, logId);
    }
}

bool AppShell::hasPasscode() const
{
    return m_app->hasPasscode();
}

void AppShell::lock()
{
    m_app->lock();
}

} // namespace cvd
