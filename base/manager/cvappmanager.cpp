/*
 * Moves the client through Stopped, Active and Restarting, and hangs the rest of its work on those
 * states. activate hands the stored key to the network service and starts it; the service then
 * reports back through onNetworkStateChanged, whose Connected branch picks the account, the
 * sign-in screen or a restart from the key's expiry. Pushed messages enter at handlerGlobal and go
 * to the account's updates handler or to the context named in the envelope. Restarting and
 * stopping both pass through the service's stop, with single-shot timers bringing the next
 * activation or the fallback quit. The context map and the active pointer are shared by nearly all
 * methods, so a context has to leave both before it is deleted.
 */
#include "base/manager/cvappmanager.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/randommessageidgenerator.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/logcategories.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvorganization.h"
#include "base/objects/photoremote.h"
#include "base/updates/updateshandlerbase.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "net/networkservice.h"
#include "net/processclock.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcglobalcallback.h"
#include "tl/configmapping.h"
#include "tl/core/error.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlreader.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QCoreApplication>

namespace cvd::base {

namespace {

// Points to the manager constructed last. The free functions at the end of the file reach the
// manager through it and return null while it is unset.
CVAppManager* g_instance = nullptr;

constexpr quint32 RpcResultId = 0x0a581e0b;
constexpr quint32 ErrorUnauthorizedUserId = tl::TL_errorUnauthorizedUser::TypeId;

// The update envelopes have no reader: the id already picked one of their two constructors. One
// that holds a kind this build cannot read is skipped (null), and its stream's handler told.
template <typename Envelope, typename Full, typename Short>
tl::Ptr<Envelope> readEnvelope(quint32 typeId, tl::core::TLstream& message, UpdatesHandlerBase* handler)
{
    try {
        if (typeId == Full::TypeId) {
            return tl::core::readObject<Full>(message);
        }
        // Any id other than Full's is read as Short, so callers must already have matched one of
        // the two.
        return tl::core::readObject<Short>(message);
    } catch (const tl::core::TLBadTypeIdException& e) {
        log(logcat::AppManager, LogLevel::Error, 0, "handlerGlobal() unreadable updates skipped:", e.what());
        // The handler is null when the envelope names an organization without a context; the
        // envelope is then skipped with the log line alone.
        if (handler != nullptr) {
            handler->onUnreadableUpdates();
        }
        return nullptr;
    }
}

// Both shapes of a context's envelopes begin with the organization.
Context* envelopeContext(const CVAppManager& manager, const tl::core::TLstream& message)
{
    // Peeks one unit past the type id without moving the cursor, so the envelope can still be read
    // from its start. With fewer than two units left there is no organization id to look at, and
    // the result is null.
    return message.unitsLeft() < 2 ? nullptr : manager.findContext(qint32(message[message.readCursor() + 1]));
}

QString hex8(quint32 value)
{
    // Pads with zeros to eight digits, so 0x1f gives 0000001f and the halves of a message id line
    // up in the log.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

net::IClock* processClock()
{
    // Built on first use and kept until the process ends, which lets managers hold a plain pointer
    // to it without owning it.
    static net::ProcessClock clock;
    return &clock;
}

} // namespace

CVAppManager::CVAppManager(AppManagerHost* host, NetworkService* service, net::IClock* clock)
    : NetworkServiceSubscriber(service)
    , m_host(host)
    , m_service(service)
    , m_clock(clock != nullptr ? clock : processClock())
    , m_configRefreshTimer(this)
    , m_activationTimer(this)
    , m_configRetryTimer(this)
    , m_quitTimer(this)
    , m_presenceTimer(this)
{
    g_instance = this;
    m_service->setGlobalCallback(QSharedPointer<rpc::RpcGlobalCallback<CVAppManager, void>>::create(
        this, &CVAppManager::handlerGlobal));
    for (QTimer* timer :
         {&m_configRefreshTimer, &m_activationTimer, &m_configRetryTimer, &m_quitTimer, &m_presenceTimer}) {
        // No timer repeats by itself: the code that still needs one starts it again, as
        // updatePresence does while the user is online.
        timer->setSingleShot(true);
    }
    m_configRefreshTimer.setObjectName(QStringLiteral("configRefreshTimer"));
    m_activationTimer.setObjectName(QStringLiteral("activationTimer"));
    m_configRetryTimer.setObjectName(QStringLiteral("configRetryTimer"));
    m_quitTimer.setObjectName(QStringLiteral("quitTimer"));
    m_presenceTimer.setObjectName(QStringLiteral("presenceTimer"));
    m_activationTimer.setInterval(ActivationDelayMs);
    // stop starts this timer without an argument, so the delay it uses is the one set here.
    m_quitTimer.setInterval(QuitFallbackMs);
    // The refresh and the retry both run without a completion; whoever asked first has already
    // been answered.
    connect(&m_configRefreshTimer, &QTimer::timeout, this, [this] { requestServerConfig(); });
    connect(&m_configRetryTimer, &QTimer::timeout, this, [this] { requestServerConfig(); });
    connect(&m_activationTimer, &QTimer::timeout, this, &CVAppManager::activate);
    connect(&m_presenceTimer, &QTimer::timeout, this, &CVAppManager::updatePresence);
    connect(&m_quitTimer, &QTimer::timeout, this, [this] { m_host->quit(); });
    // This handler and the photo notifier below are installed globally and capture this manager,
    // so the destructor has to take them back.
    AbstractPhoto::setPurgeHandler([this] { trimContextModels(); });
    // A photo that loaded tells the members of its organization's context.
    PhotoRemote::setLoadedNotifier([this](qint32 organizationId, qint64 fileId) {
        if (Context* context = findContext(organizationId)) {
            context->notifyPeerInfoUpdated(quint64(fileId));
        }
    });
}

CVAppManager::~CVAppManager()
{
    m_configRequest = AsyncOp();
    m_presenceTimer.stop();
    AbstractPhoto::setPurgeHandler({});
    PhotoRemote::setLoadedNotifier({});
    // The map is emptied before the contexts are deleted, so a lookup made while one is being
    // destroyed finds nothing instead of a half-destroyed context.
    const QMap<qint32, Context*> contexts = std::exchange(m_contexts, {});
    m_activeContext = nullptr;
    qDeleteAll(contexts);
    // If another manager was constructed meanwhile, its registration stays.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

CVAppManager* CVAppManager::instance()
{
    return g_instance;
}

// Until this is called both factories are empty, and createContext and createTempContext return
// without making anything.
void CVAppManager::setContextFactories(ContextFactory contextFactory, TempContextFactory tempContextFactory)
{
    m_contextFactory = std::move(contextFactory);
    m_tempContextFactory = std::move(tempContextFactory);
}

bool CVAppManager::start()
{
    m_host->updateUninstallInfo();
    m_host->showMainWindow();
    if (config::previousStopReason() == quint8(AppExitReasons::UpdateRestart)) {
        m_host->showTextNotification(
            tr("%0 updated: %1")
                .replace(QLatin1String("%0"), QStringLiteral("Corvani"))
                .replace(QLatin1String("%1"), QCoreApplication::applicationVersion()));
    }
    m_host->sendPendingDumps();
    if (m_host->startedAfterCrash()) {
        log(logcat::AppManager, LogLevel::Warn, 0, "startup after crash");
        m_host->offerCrashLog(tr("Unfortunately %0 crashed due to some unexpected error. Do you want to send "
                                 "application log to %0 team?")
                                  .replace(QLatin1String("%0"), QStringLiteral("Corvani")));
    }
    m_host->requestUpdateCheck();
    // While the client is locked the network service is not started from here; onUnlocked makes up
    // for it by calling activate.
    if (m_host->isLocked()) {
        m_host->showScreen(ScreenId::Lock);
    } else {
        activate();
    }
    return true;
}

// Falls back to the main screen when there is no account manager or no account yet.
void CVAppManager::showAccountScreen()
{
    const AccountManager* accounts = AccountManager::instance();
    const bool home =
        accounts != nullptr && accounts->account() != nullptr && accounts->account()->hasHomeScreen();
    m_host->showScreen(home ? ScreenId::Home : ScreenId::Main);
}

// Puts a new key object in place and leaves the old one unchanged for anyone still holding it. The
// expiry of -1 means that no expiry applies: activate skips its expiry check for it, and a
// connection made with it leads to the sign-in side of onNetworkStateChanged. Nothing is saved
// here; clear does that afterwards.
void CVAppManager::replaceAuthKeyByEmpty()
{
    config::CurrentAuthKey& current = config::currentAuthKey();
    current.key = AuthKeyPtr::create();
    current.expiresAt = -1;
    current.kind = 1;
}

// Returns false when the client is already active and changes nothing then. It is reached from
// start, from onUnlocked and from the timer that restart and logout set.
bool CVAppManager::activate()
{
    if (m_state == Active) {
        return false;
    }
    m_state = Active;
    // An activation by another route, such as an unlock, makes the delayed one pointless.
    m_activationTimer.stop();
    // The service is already running, so the key and the message id generator must be left alone;
    // the screen is all that is needed.
    if (m_service->state() != NetworkService::Stopped) {
        showAccountScreen();
        return true;
    }
    m_host->showScreen(ScreenId::Placeholder);
    const config::CurrentAuthKey& current = config::currentAuthKey();
    // The expiry second itself counts as expired: with expiresAt 1000, the key is kept at 999 and
    // dropped at 1000 together with the cached data.
    if (current.expiresAt != -1 && m_clock->serverNow() >= current.expiresAt) {
        m_host->cleanupAllCachedData();
        replaceAuthKeyByEmpty();
    }
    // Both a recorded stop reason and a saved counter are needed to resume; if either is zero, the
    // generator gets a full reseed.
    const bool resume = config::previousStopReason() != 0 && config::savedMessageIdCounter() != 0;
    RandomMessageIdGenerator::instance()->reseed(!resume);
    // Set after the expiry check and before the start, so the service begins with the key that
    // check left in place.
    m_service->setAuthKey(config::currentAuthKey().key);
    m_service->start();
    return true;
}

// Stops the service and activates again after ActivationDelayMs. The state changes first, so
// another restart asked for by one of the steps below, or before the delay ends, is ignored.
void CVAppManager::restart(bool clearData)
{
    if (m_state == Restarting) {
        return;
    }
    m_state = Restarting;
    if (clearData) {
        clear(true);
    }
    cancelAll();
    m_host->showScreen(ScreenId::Placeholder);
    m_service->stop(true);
    m_activationTimer.start(ActivationDelayMs);
}

void CVAppManager::stop()
{
    stop(AppExitReasons::UserQuit);
}

void CVAppManager::stop(AppExitReasons reason)
{
    if (m_state == Stopped) {
        return;
    }
    m_state = Stopped;
    m_host->stopAnimations();
    // The offline status can be sent only while the connection is up, so this comes before the
    // service is stopped.
    if (m_service->state() == NetworkService::Connected) {
        m_presence = Offline;
        for (Context* context : std::as_const(m_contexts)) {
            context->controller()->updateStatus(Offline);
        }
    }
    m_service->stop(true);
    clear(false);
    // The counter and the reason are what the next run reads back to choose between resuming and
    // reseeding in activate.
    config::setSavedMessageIdCounter(qint32(RandomMessageIdGenerator::instance()->counter()));
    config::setAppStopReason(quint8(reason));
    // The quit normally follows from onSessionsStopped; this timer ends the program after five
    // seconds if that report does not come. A system quit does not arm it.
    if (reason != AppExitReasons::SystemQuit) {
        m_quitTimer.start();
    }
}

// Without full, the key, the passcode and the cached data survive, as a plain stop needs. With
// full, they are wiped as well, which logout and a restart with clearData rely on. The contexts
// stay in the map either way; they are emptied, not deleted.
void CVAppManager::clear(bool full)
{
    m_host->dropCurrentCall();
    // Must come before the contexts are cleared, because it saves their data caches.
    deactivateAccount();
    m_host->closeAll();
    m_host->clearNotifications();
    m_host->resetFileTasks();
    m_host->resetMedia();
    const QList<Context*> contexts = m_contexts.values();
    for (Context* context : contexts) {
        context->clear();
    }
    m_activeContext = nullptr;
    config::setServerConfig(config::ServerConfig());
    if (full) {
        // The empty key goes in before saveSecureSettings below, so the old key is not written out
        // again.
        replaceAuthKeyByEmpty();
        // Asked before clearPasscode, after which the answer would be lost.
        if (m_host->hasPasscode()) {
            config::setLastLoginPhone(QString());
        }
        m_host->cleanupAllCachedData();
        m_host->clearPasscode();
        m_host->saveSecureSettings();
    }
    if (AccountManager* accounts = AccountManager::instance()) {
        accounts->clear();
    }
}

// An active client was merely covered by the lock screen and gets its account screen back;
// otherwise this runs the activation that start held off.
void CVAppManager::onUnlocked()
{
    if (m_state == Active) {
        showAccountScreen();
    } else {
        activate();
    }
    AppLinksListener::openLink(AppLink());
}

void CVAppManager::offerUpdateForNewerServer()
{
    if (m_newerServerOffered) {
        return;
    }
    // Set before the host is asked and not reset anywhere, so several streams meeting unreadable
    // kinds lead to one offer per manager.
    m_newerServerOffered = true;
    m_host->offerUpdateCheck(tr("The server is newer than this version of %0, and some of what it sends "
                                "cannot be shown. Do you want to check for updates?")
                                 .replace(QLatin1String("%0"), QStringLiteral("Corvani")));
}

// A configuration that is still valid is not fetched again: the refresh timer is set for it and
// the completion runs before this method returns. Callers must therefore be ready for done to be
// called inside their own call.
void CVAppManager::requestServerConfig(std::function<void(bool)> done)
{
    const qint32 now = m_clock->serverNow();
    const config::ServerConfig& current = config::serverConfig();
    if (!current.isExpired(now)) {
        m_configRefreshTimer.start(current.refreshIntervalMs(now));
        if (done) {
            done(true);
        }
        return;
    }
    // Both timers stop while a request is under way, so neither can start a second one beside it;
    // the answer or the error sets the one that is needed next.
    m_configRefreshTimer.stop();
    m_configRetryTimer.stop();
    auto callback = rpc::RpcCallbackEx<tl::config::TLConfig>::create(
        [this, done](const tl::config::TLConfig& answer) {
            m_configBackoff.reset();
            config::setServerConfig(config::serverConfigFrom(answer));
            const config::ServerConfig& installed = config::serverConfig();
            m_configRefreshTimer.start(installed.refreshIntervalMs(m_clock->serverNow()));
            log(logcat::AppManager, LogLevel::Info, 1,
                QStringLiteral("server config -> date(%1), expires(%2)")
                    .arg(installed.date)
                    .arg(installed.expires));
            if (done) {
                done(true);
            }
        },
        [this, done](const Error& error) { onConfigError(error, done); });
    m_configRequest = send(tl::Ptr<tl::config::TLPGetConfig>::create(), callback, {5000, 3}, 0, nullptr);
}

// The completion hears false at once, even when a retry is scheduled, and the retry does not carry
// it along. A caller that needs the later success has to ask again. After an error that cannot be
// retried, no timer is set and the next attempt waits for another call, such as the one on the
// next connection.
void CVAppManager::onConfigError(const Error& error, const std::function<void(bool)>& done)
{
    log(logcat::AppManager, LogLevel::Error, 0, "TLPGetConfig", error.toString());
    if (error.isRetryable()) {
        m_configRetryTimer.start(m_configBackoff.nextDelayMs(error));
    } else {
        m_configBackoff.reset();
    }
    if (done) {
        done(false);
    }
}

void CVAppManager::createContext(CVOrganization* organization)
{
    const qint32 id = organization->id();
    if (m_contexts.contains(id)) {
        log(logcat::AppManager, LogLevel::Error, 0, "createContext() context already exist:", id);
        return;
    }
    // An organization in any other registration state gets no context, without a log entry; the
    // caller may offer it again once its state is 3.
    if (organization->registrationState() != 3 || !m_contextFactory) {
        return;
    }
    Context* context = m_contextFactory(organization);
    // Runs before the context enters the map, so findContext does not return it until it is
    // initialized.
    context->initialize();
    m_contexts.insert(id, context);
    log(logcat::AppManager, LogLevel::Info, 1,
        QStringLiteral("context created, organizationId = %1").arg(id));
    // The account's contexts load when it activates; one that comes later (a community the user
    // registered in) loads at once.
    if (m_accountActive) {
        context->refresh();
    }
}

void CVAppManager::createTempContext(qint32 organizationId, const QString& organizationToken)
{
    if (m_contexts.contains(organizationId)) {
        log(logcat::AppManager, LogLevel::Error, 0,
            "createTempContext() context already exist:", organizationId);
        return;
    }
    if (!m_tempContextFactory) {
        return;
    }
    // A guest's context does not depend on an active account, so it refreshes immediately instead
    // of waiting for activateAccount.
    Context* context = m_tempContextFactory(organizationId, organizationToken);
    context->initialize();
    context->refresh();
    m_contexts.insert(organizationId, context);
    log(logcat::AppManager, LogLevel::Info, 1,
        QStringLiteral("temporary context created, organizationId = %1").arg(organizationId));
    // Comes after the insert, so that a link waiting for this organization can find its context.
    reofferPendingLinkOf(organizationId);
}

void CVAppManager::setContextToken(qint32 organizationId, const QString& organizationToken)
{
    Context* context = findContext(organizationId);
    if (organizationToken.isEmpty() || context == nullptr) {
        return;
    }
    // The token is replaced before the refresh, so that the refresh works with the new one.
    context->setOrganizationToken(organizationToken);
    context->refresh();
    reofferPendingLinkOf(organizationId);
}

void CVAppManager::removeContext(qint32 organizationId, bool cleanupCache)
{
    // The active pointer has to let go before the context is deleted below. Activating
    // organization 0 also sends the offline status and closes the context's windows while it still
    // exists.
    if (m_activeContext != nullptr && m_activeContext->organizationId() == organizationId) {
        activateContext(0, PeerId(), false);
    }
    // Taken out of the map first, so nothing can look the context up while it is cleared and
    // deleted.
    Context* context = m_contexts.take(organizationId);
    if (context == nullptr) {
        return;
    }
    if (cleanupCache) {
        context->cleanupDataCache();
    }
    context->clear();
    delete context;
    // A context that went away while catching up no longer holds the notifications.
    onUpdatesSyncChanged();
}

// Organization 0 stands for no active context. With 7 active, a call with 0 takes 7 offline,
// closes its windows and shows the startup or placeholder screen; a second call with 0 switches
// nothing and just shows the screen again. A call with the id already active skips the switch and
// handles the peer and the screen. An id without a context also ends with none active.
void CVAppManager::activateContext(qint32 organizationId, const PeerId& peer, bool openHistory)
{
    bool changed = false;
    if (m_activeContext == nullptr || m_activeContext->organizationId() != organizationId) {
        if (m_activeContext != nullptr) {
            m_activeContext->controller()->updateStatus(Offline);
            m_activeContext->resetCurrentPeer();
        }
        if (m_activeContext != nullptr || organizationId != 0) {
            changed = true;
            m_host->resetFileTasks();
            m_host->closeAll();
            m_activeContext = findContext(organizationId);
            if (m_activeContext != nullptr) {
                m_activeContext->onActivated();
                // updatePresence never computes PresenceNone, so this forces a difference and the
                // newly active context is sent a status at once if the service is connected.
                m_presence = PresenceNone;
                updatePresence();
                log(logcat::AppManager, LogLevel::Info, 1,
                    QStringLiteral("context activated, organizationId = %1").arg(organizationId));
            }
        }
    }
    // With a temporary account active, both the current peer and the screen are left as they are.
    if (!isTempAccountActive()) {
        if (m_activeContext != nullptr) {
            if (peer.kind != PeerId::None) {
                m_activeContext->setCurrentPeer(peer);
            }
            // The history opens when it was asked for, the client is unlocked and the context
            // knows the peer; if any of these fails, the account screen appears, though the peer
            // set above stays current.
            if (peer.kind != PeerId::None && openHistory && !m_host->isLocked() &&
                m_activeContext->knowsPeer(peer)) {
                m_host->showPeerHistory(m_activeContext, peer);
            } else {
                showAccountScreen();
            }
        } else {
            m_host->showScreen(m_service->state() == NetworkService::Connected ? ScreenId::Startup
                                                                               : ScreenId::Placeholder);
        }
    }
    if (changed) {
        m_host->refreshCallGui();
        m_host->refreshMainWindow();
    }
}

void CVAppManager::activateAccount()
{
    log(logcat::AppManager, LogLevel::Info, 1, "activate account");
    // Set before the refreshes, so a context created from now on refreshes itself in
    // createContext.
    m_accountActive = true;
    const QList<Context*> contexts = m_contexts.values();
    for (Context* context : contexts) {
        context->refresh();
    }
    if (AccountManager* accounts = AccountManager::instance()) {
        if (UpdatesHandlerBase* handler = accounts->updatesHandler()) {
            handler->start();
        }
    }
    // Clearing the last report makes the next presence update send a status, whatever was sent in
    // the previous activation.
    m_lastPresenceReport = 0;
    m_presence = PresenceNone;
    AppLinksListener::openLink(AppLink());
}

void CVAppManager::deactivateAccount()
{
    // A stop deactivates twice: once as the network service reports it stopped, once in clear.
    if (std::exchange(m_accountActive, false)) {
        // The flag decides the log line alone; the steps below run on each call and have to
        // tolerate repetition.
        log(logcat::AppManager, LogLevel::Info, 1, "deactivate account");
    }
    m_presenceTimer.stop();
    m_lastPresenceReport = 0;
    m_presence = PresenceNone;
    if (AccountManager* accounts = AccountManager::instance()) {
        if (UpdatesHandlerBase* handler = accounts->updatesHandler()) {
            handler->pause();
        }
    }
    for (Context* context : std::as_const(m_contexts)) {
        // The updates pause before the cache is saved, so the saved state is not overtaken by
        // updates still being applied.
        context->pauseUpdates();
        context->saveDataCache();
    }
    // requestServerConfig sets this timer again on the next connection.
    m_configRefreshTimer.stop();
}

void CVAppManager::trimContextModels()
{
    for (Context* context : std::as_const(m_contexts)) {
        context->model()->trimMedia();
    }
}

void CVAppManager::onAccountReady()
{
    activateAccount();
    activateContext(0, PeerId(), false);
}

void CVAppManager::handlerGlobal(tl::core::TLstream& message)
{
    // The type id is looked at without being consumed, because the envelope readers expect to find
    // it themselves.
    const quint32 typeId = message[message.readCursor()];
    switch (typeId) {
    case RpcResultId: {
        // Skips the type id; the message id follows as two units, the low half first.
        message.readOneUnit();
        const quint32 low = message.readOneUnit();
        const quint32 high = message.readOneUnit();
        log(logcat::AppManager, LogLevel::Warn, 1, "handlerGlobal() unhandled rpc answer, msg id:", hex8(low),
            hex8(high));
        break;
    }
    case tl::updates::TL_accountUpdates::TypeId:
    case tl::updates::TL_accountUpdatesShort::TypeId: {
        AccountManager* accounts = AccountManager::instance();
        UpdatesHandlerBase* handler = accounts != nullptr ? accounts->updatesHandler() : nullptr;
        if (handler == nullptr) {
            log(logcat::AppManager, LogLevel::Warn, 1, "handlerGlobal() unhandled account updates");
            break;
        }
        if (const tl::Ptr<tl::updates::TLAccountUpdates> updates =
                readEnvelope<tl::updates::TLAccountUpdates, tl::updates::TL_accountUpdates,
                             tl::updates::TL_accountUpdatesShort>(typeId, message, handler)) {
            handler->handle(updates);
        }
        break;
    }
    case tl::updates::TL_userUpdates::TypeId:
    case tl::updates::TL_userUpdatesShort::TypeId: {
        // Must precede readEnvelope, which moves the cursor past the organization id. Unlike the
        // account case, the envelope is read even when no context is found, and its result is then
        // dropped.
        Context* context = envelopeContext(*this, message);
        const tl::Ptr<tl::updates::TLUserUpdates> updates =
            readEnvelope<tl::updates::TLUserUpdates, tl::updates::TL_userUpdates,
                         tl::updates::TL_userUpdatesShort>(
                typeId, message, context != nullptr ? context->userUpdatesHandler() : nullptr);
        if (updates && context != nullptr) {
            context->handleUserUpdates(updates);
        }
        break;
    }
    case tl::updates::TL_transientUpdates::TypeId:
    case tl::updates::TL_transientUpdatesShort::TypeId: {
        Context* context = envelopeContext(*this, message);
        const tl::Ptr<tl::updates::TLTransientUpdates> updates =
            readEnvelope<tl::updates::TLTransientUpdates, tl::updates::TL_transientUpdates,
                         tl::updates::TL_transientUpdatesShort>(
                typeId, message, context != nullptr ? context->transientUpdatesHandler() : nullptr);
        if (updates && context != nullptr) {
            context->handleTransientUpdates(updates);
        }
        break;
    }
    case tl::CVL_void::TypeId:
        break;
    case ErrorUnauthorizedUserId:
        log(logcat::AppManager, LogLevel::Error, 1, "handlerGlobal() errorUnauthorizedUser");
        break;
    default:
        log(logcat::AppManager, LogLevel::Warn, 1,
            "handlerGlobal() unhandled global msg, type id:", hex8(typeId));
        break;
    }
}

// Notifications are held as long as one stream, the account's or any context's, is catching up.
// Each change recomputes the whole answer, so no count has to be kept in step, and the loop ends
// at the first context found fetching.
void CVAppManager::onUpdatesSyncChanged()
{
    bool held = false;
    if (AccountManager* accounts = AccountManager::instance()) {
        held = accounts->updatesHandler() != nullptr && accounts->updatesHandler()->isCatchingUp();
    }
    for (auto it = m_contexts.cbegin(); !held && it != m_contexts.cend(); ++it) {
        held = it.value()->isFetchingDifference();
    }
    m_host->setNotificationsHeld(held);
}

void CVAppManager::onNetworkStateChanged(qint32 state)
{
    switch (state) {
    case NetworkService::Stopped:
        log(logcat::AppManager, LogLevel::Info, 1, "network state: stopped");
        m_host->dropCurrentCall();
        deactivateAccount();
        m_host->showScreen(ScreenId::Placeholder);
        break;
    case NetworkService::Disconnected:
        log(logcat::AppManager, LogLevel::Info, 1, "network state: disconnected");
        m_host->dropCurrentCall();
        deactivateAccount();
        m_host->showConnectionStateDialog(m_service);
        break;
    case NetworkService::Connecting:
        log(logcat::AppManager, LogLevel::Info, 1, "network state: connecting");
        break;
    case NetworkService::Connected: {
        const config::CurrentAuthKey& current = config::currentAuthKey();
        log(logcat::AppManager, LogLevel::Info, 1, "network state: connected");
        log(logcat::AppManager, LogLevel::Info, 1,
            QStringLiteral("authkey id (0x%1)").arg(current.key->id(), 0, 16));
        // A key with id 0 cannot identify the client, so everything is cleared and the service
        // restarts with an empty key.
        if (current.key->id() == 0) {
            log(logcat::AppManager, LogLevel::Error, 0, "auth key invalid");
            restart(true);
            return;
        }
        requestServerConfig();
        const qint32 now = m_clock->serverNow();
        const qint32 expires = current.expiresAt;
        AccountManager* accounts = AccountManager::instance();
        const bool hasAccount =
            accounts != nullptr && accounts->account() != nullptr && !accounts->account()->isEmpty();
        // Example with expires 5000: at 4000 with an account, the account is activated; at 4000
        // without one, a lasting key asks for the account and a temporary key restarts; at 5000
        // the key has expired and the client restarts with its data cleared.
        if (expires > 0 && now < expires && hasAccount) {
            activateAccount();
            return;
        }
        // Covers the -1 of an empty key. A pending call or meeting link may start a guest
        // authorization here, which keeps the placeholder up; otherwise the startup screen is
        // shown.
        if (expires <= 0) {
            m_host->showScreen(routeLinkUnauthorized(pendingAppLink()) ? ScreenId::Placeholder
                                                                       : ScreenId::Startup);
            return;
        }
        // A key still valid at this point has no loaded account, since the branch above returned
        // otherwise. The account is requested and the screen is left alone until it arrives.
        if (current.kind != config::CurrentAuthKey::TemporaryKind && now < expires) {
            if (!hasAccount && accounts != nullptr) {
                accounts->getCurrentAccount();
            }
            return;
        }
        log(logcat::AppManager, LogLevel::Warn, 0, "authkey expired");
        restart(true);
        break;
    }
    default:
        log(logcat::AppManager, LogLevel::Error, 0, "network state: unknown");
        break;
    }
}

void CVAppManager::onSessionCreated()
{
    if (AccountManager* accounts = AccountManager::instance()) {
        if (UpdatesHandlerBase* handler = accounts->updatesHandler()) {
            handler->onSessionCreated();
        }
    }
    // The loop runs over a copy of the list, so a resync that adds or removes a context does not
    // disturb the iteration.
    const QList<Context*> contexts = m_contexts.values();
    for (Context* context : contexts) {
        context->resyncUpdates();
    }
}

// Ends the program for the reasons listed here, which stop has stored; a system quit is not among
// them.
void CVAppManager::onSessionsStopped()
{
    const auto reason = AppExitReasons(config::appStopReason());
    if (reason == AppExitReasons::UserQuit || reason == AppExitReasons::UpdateRestart ||
        reason == AppExitReasons::SettingsRestart) {
        m_host->quit();
    }
}

// Replaces the key but leaves its expiry and kind untouched. The generator is fully reseeded,
// since a counter carried over belongs to the old key.
void CVAppManager::onAuthKeyUpdated(AuthKeyPtr key)
{
    config::currentAuthKey().key = std::move(key);
    RandomMessageIdGenerator::instance()->reseed(true);
    m_host->saveSecureSettings();
}

void CVAppManager::logout()
{
    log(logcat::AppManager, LogLevel::Info, 1, "logout");
    clear(true);
    m_host->showScreen(ScreenId::Placeholder);
    // While connected, the server is told first and the restart waits for the completion. Without
    // a connection or an account manager, the steps below restart directly, skipping a second
    // clear since the data is already gone.
    if (m_service->state() == NetworkService::Connected) {
        if (AccountManager* accounts = AccountManager::instance()) {
            accounts->logout([this] { restart(true); });
            return;
        }
    }
    if (m_state == Restarting) {
        return;
    }
    m_state = Restarting;
    cancelAll();
    m_host->showScreen(ScreenId::Placeholder);
    m_service->stop(true);
    m_activationTimer.start(ActivationDelayMs);
}

// Online takes an active main window, an unlocked client and less than IdleLimitMs without input.
// An unchanged status is sent again once three quarters of the report period have passed: a
// presenceReportPeriod of 60 makes it due after 45000 ms, leaving a margin before the period ends.
void CVAppManager::updatePresence()
{
    const qint64 idle = m_host->userIdleTimeMs();
    const Presence status =
        m_host->isMainWindowActive() && !m_host->isLocked() && idle < IdleLimitMs ? Online : Offline;
    const qint64 now = m_clock->elapsedMs();
    const bool due =
        double(now - m_lastPresenceReport) >= config::serverConfig().presenceReportPeriod * 1000 * 0.75;
    // Returns before the status is stored, so a change seen while unconnected is still a change at
    // the next update. The timer is not set either.
    if (m_service->state() != NetworkService::Connected) {
        return;
    }
    if (status != m_presence || due) {
        if (m_activeContext != nullptr) {
            m_activeContext->controller()->updateStatus(status);
        }
        m_presence = status;
        m_lastPresenceReport = now;
    }
    if (m_presence == Online) {
        // Wakes just after the user would become idle: with idle at 10000 the delay is 21500 ms,
        // and without input the next check sees about 31500 and reports offline. Offline sets no
        // timer, so coming back online needs a call from outside.
        m_presenceTimer.start(int(std::max<qint64>(IdleLimitMs + 1500 - idle, 500)));
    }
}

void CVAppManager::schedulePresenceUpdate(int ms)
{
    // An earlier check wins: with 20000 ms remaining, a request for 500 restarts the timer and one
    // for 25000 is ignored.
    if (!m_presenceTimer.isActive() || ms < m_presenceTimer.remainingTime()) {
        m_presenceTimer.start(ms);
    }
}

Context* activeContext()
{
    const CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->activeContext() : nullptr;
}

AppManagerHost* appManagerHost()
{
    const CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->host() : nullptr;
}

Context* findContext(qint32 organizationId)
{
    const CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->findContext(organizationId) : nullptr;
}

bool isActiveContext(const Context* context)
{
    // The null test matters when no context is active, as null would otherwise compare equal to
    // it.
    return context != nullptr && context == activeContext();
}

// Null until a context exists for the organization the server configuration names; clear resets
// that configuration, so the result can change during a run.
Context* defaultOrganizationContext()
{
    return findContext(config::serverConfig().defaultOrganizationId);
}

} // namespace cvd::base
