#pragma once

#include "net/iplatformenvironment.h"
#include "net/processclock.h"

namespace cvd {

class CVApp;

// The application as the network layer sees it: the process clock, the active organization, the
// texts the connection introduces the client with, an access manager for the calling thread, the
// restart after an authorization or stream error and the box after a refused protocol layer.
class PlatformEnvironment : public platform::IPlatformEnvironment
{
public:
    explicit PlatformEnvironment(CVApp* app);

    net::IClock* clock() override { return &m_clock; }
    // The application manager's active context; null before it has one.
    IOrganizationContext* activeContext() override;
    // An access manager lives on one thread: the GUI thread gets the program's shared one, every
    // other thread one of its own, deleted when the thread ends.
    QNetworkAccessManager* networkAccessManager() override;
    QString deviceModel() override;
    QString applicationName() override;
    QString applicationVersion() override;
    // The key is no longer valid: the manager forgets the signed-in state and its key, stops the
    // network and starts again.
    void handleAuthError() override;
    // The server refuses this client's protocol: a box that only "OK" leaves opens the about box
    // with the update.
    void handleUnsupportedLayer() override;
    // An answer could not be read: a box whose "OK" starts the manager over.
    void handleStreamError() override;
    void emitLanguageChanged() override;

private:
    CVApp* m_app;
    net::ProcessClock m_clock;
};

} // namespace cvd
