#include "app/platformenvironment.h"

#include "app/appservices.h"
#include "app/cvapp.h"
#include "base/context/context.h"
#include "base/manager/cvappmanager.h"

namespace cvd {

PlatformEnvironment::PlatformEnvironment(CVApp* app)
    : m_app(app)
{}

IOrganizationContext* PlatformEnvironment::activeContext()
{
    return base::activeContext();
}

QNetworkAccessManager* PlatformEnvironment::networkAccessManager()
{
    return cvd::networkAccessManager();
}

QString PlatformEnvironment::deviceModel()
{
    return QStringLiteral("PC (Linux)");
}

QString PlatformEnvironment::applicationName()
{
    return QStringLiteral("Corvani Desktop");
}

QString PlatformEnvironment::applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

void PlatformEnvironment::handleAuthError()
{
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->restart(true);
    }
}

void PlatformEnvironment::emitLanguageChanged()
{
    emit m_app->languageChanged();
}

} // namespace cvd
