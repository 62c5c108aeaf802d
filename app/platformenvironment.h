#pragma once

#include "net/iplatformenvironment.h"
#include "net/processclock.h"

namespace cvd {

class CVApp;

// The application as the network layer sees it: the process clock, the active organization, the
// texts the connection introduces the client with, the shared access manager and the restart after
// an authorization error.
class PlatformEnvironment : public platform::IPlatformEnvironment
{
public:
    explicit PlatformEnvironment(CVApp* app);

    net::IClock* clock() override { return &m_clock; }
    // The application manager's active context; null before it has one.
    IOrganizationContext* activeContext() override;
    QNetworkAccessManager* networkAccessManager() override;
    QString deviceModel() override;
    QString applicationName() override;
    QString applicationVersion() override;
    // The key is no longer valid: the manager forgets the signed-in state and its key, stops the
    // network and starts again.
    void handleAuthError() override;
    void emitLanguageChanged() override;

private:
    CVApp* m_app;
    net::ProcessClock m_clock;
};

} // namespace cvd
