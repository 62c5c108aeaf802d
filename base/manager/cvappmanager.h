#pragma once

#include "base/manager/appexitreasons.h"
#include "base/manager/applinkslistener.h"
#include "base/manager/retrybackoff.h"
#include "base/objects/peerid.h"
#include "core/asyncop.h"
#include "net/networkservicesubscriber.h"
#include "rpc/rpcsender.h"

#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tl::core {
class TLstream;
}

namespace cvd {
class Error;
class NetworkService;
namespace net {
class IClock;
}
} // namespace cvd

namespace cvd::base {

class AppLinkOpener;
class AppManagerHost;
class Context;
class CVOrganization;
class InvitationInfo;

// Drives the client while it runs: starts and stops the network service, keeps the server
// configuration fresh, owns one context per organization and marks one active, dispatches what
// the server pushes, follows the network state and the key, routes app links, logs out and
// reports presence.
class CVAppManager : public QObject,
                     public rpc::RpcSender,
                     public NetworkServiceSubscriber,
                     public AppLinksListener
{
    Q_OBJECT

public:
    enum State
    {
        Stopped = 0,
        Restarting = 1,
        Active = 2,
    };
    enum Presence
    {
        PresenceNone = 0,
        Online = 1,
        Offline = 2,
    };

    static constexpr int ActivationDelayMs = 1500;
    static constexpr int QuitFallbackMs = 5000;
    static constexpr qint64 IdleLimitMs = 30000;

    // The kinds of context the manager makes: one for an organization of the account, one for a
    // guest's organization id and token. They come with the context registry.
    using ContextFactory = std::function<Context*(CVOrganization* organization)>;
    using TempContextFactory = std::function<Context*(qint32 organizationId, const QString& token)>;

    // The clock defaults to the process clock.
    CVAppManager(AppManagerHost* host, NetworkService* service, net::IClock* clock = nullptr);
    ~CVAppManager() override;

    static CVAppManager* instance();

    void setContextFactories(ContextFactory contextFactory, TempContextFactory tempContextFactory);
    // Not owned; the contexts' link operations.
    void setLinkOpener(AppLinkOpener* opener) { m_linkOpener = opener; }

    bool start();
    bool activate();
    void restart(bool clearData);
    void clear(bool full);
    void onUnlocked();
    State state() const { return m_state; }

    // The completion, when set, is called once: true with a valid configuration in place.
    void requestServerConfig(std::function<void(bool)> done = {});
    // An updates stream met a kind this build cannot read: the user is told once, with the update
    // check offered.
    void offerUpdateForNewerServer();

    void createContext(CVOrganization* organization);
    void createTempContext(qint32 organizationId, const QString& organizationToken);
    void removeContext(qint32 organizationId, bool cleanupCache);
    void setContextToken(qint32 organizationId, const QString& organizationToken);
    void activateContext(qint32 organizationId, const PeerId& peer, bool openHistory);
    void activateAccount();
    void deactivateAccount();
    void onAccountReady();
    Context* findContext(qint32 organizationId) const { return m_contexts.value(organizationId); }
    Context* activeContext() const { return m_activeContext; }
    const QMap<qint32, Context*>& contexts() const { return m_contexts; }
    // Every context's registry releases its loaded images; the photo memory watch calls it.
    void trimContextModels();

    void handlerGlobal(tl::core::TLstream& message);
    void onUpdatesSyncChanged();

    void onNetworkStateChanged(qint32 state) override;
    void onSessionCreated() override;
    void onSessionsStopped() override;
    void onAuthKeyUpdated(base::AuthKeyPtr key) override;

    // Opens peer, chat-invitation, call and meeting links in their organization's context.
    qint32 onAppLink(const AppLink& link) override;
    // The guest sign-in for a call or meeting link that no account can open: true when an
    // authorization started.
    bool routeLinkUnauthorized(const AppLink& link);

    void updatePresence();
    void schedulePresenceUpdate(int ms);
    Presence presence() const { return m_presence; }

    AppManagerHost* host() const { return m_host; }

public slots:
    void logout();
    void stop(cvd::AppExitReasons reason);
    void stop();

private:
    void showAccountScreen();
    void onConfigError(const Error& error, const std::function<void(bool)>& done);
    void replaceAuthKeyByEmpty();
    void onTempAuthorizationFailed();
    // Offers the pending link again when it belongs to the organization.
    void reofferPendingLinkOf(qint32 organizationId);
    // Says why and shows the error box when the context or its link operations are missing.
    bool canOpenLinksIn(const Context* context);
    qint32 openCallLink(const AppLink& link);
    qint32 openPeerLink(const AppLink& link);
    void onMeetingLinkInfo(qint32 organizationId, const InvitationInfo& info);
    void onMeetingLinkError(const Error& error);

    AppManagerHost* m_host;
    NetworkService* m_service;
    net::IClock* m_clock;
    State m_state = Stopped;
    QTimer m_configRefreshTimer;
    QTimer m_activationTimer;
    QTimer m_configRetryTimer;
    QTimer m_quitTimer;
    QMap<qint32, Context*> m_contexts;
    Context* m_activeContext = nullptr;
    Presence m_presence = PresenceNone;
    QTimer m_presenceTimer;
    qint64 m_lastPresenceReport = 0;
    AsyncOp m_configRequest;
    RetryBackoff m_configBackoff;
    ContextFactory m_contextFactory;
    TempContextFactory m_tempContextFactory;
    AppLinkOpener* m_linkOpener = nullptr;
    bool m_accountActive = false;
    bool m_newerServerOffered = false;
};

// The manager's contexts, for the rest of the program.
Context* activeContext();
Context* findContext(qint32 organizationId);
bool isActiveContext(const Context* context);
Context* defaultOrganizationContext();
// The program around the manager; null without a manager.
AppManagerHost* appManagerHost();

} // namespace cvd::base
