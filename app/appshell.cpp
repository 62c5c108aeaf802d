#include "app/appshell.h"

#include "app/appservices.h"
#include "app/cvapp.h"

namespace cvd {

AppShell::AppShell(CVApp* app)
    : m_app(app)
{}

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

void AppShell::sendLog()
{
    cvd::sendLog(false);
}

} // namespace cvd
