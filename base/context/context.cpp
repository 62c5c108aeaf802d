/*
 * Connects a context's components with its members. Changes of peers and histories and received
 * messages gather in pending containers, and one queued call for each group hands them on in a
 * later turn of the event loop; other events reach the members at once. Some components are built
 * in the constructor and others on first use, so code that only asks about or clears the latter
 * tests them for null. The update handlers are installed separately and may be absent.
 */
#include "base/context/context.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/calls/calendarcontroller.h"
#include "base/calls/callscontroller.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/context/peerclickcallback.h"
#include "base/context/pendingbotqueries.h"
#include "base/context/typingindicator.h"
#include "base/context/webpagesmanager.h"
#include "base/files/datacache.h"
#include "base/files/uploadsmanager.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/updates/updateshandlerbase.h"
#include "core/globalconfig.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

namespace {

// Every message id of a chat, for withdrawing all of its desktop notifications.
constexpr qint32 AllMessages = 0x7FFFFFFF;

// Null both without an application manager and while the manager has no host, so callers have one
// test for the two cases.
AppManagerHost* managerHost()
{
    const CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->host() : nullptr;
}

// Withdraws a request notification of the desktop.
void removeRequestNotification(const QString& key)
{
    if (AppManagerHost* host = managerHost()) {
        host->removeNotificationsByKey(key);
    }
}

} // namespace

// The components receive this while the context is still under construction: their constructors
// may keep the pointer, but must not use it to reach a member that is initialized later.
Context::Context()
    : m_apiWrapper(std::make_unique<ApiWrapper>(this))
    , m_model(std::make_unique<ContextModel>(this))
    , m_dataCache(std::make_unique<DataCache>(this))
    , m_controller(std::make_unique<ContextController>(this))
    , m_models(ContextModels::create(this))
    , m_callsController(std::make_unique<calls::CallsController>(this))
    , m_calendarController(std::make_unique<calendar::CalendarController>(this))
    , m_galleryRetry(this)
{
    m_galleryRetry.setObjectName(QStringLiteral("galleryRetryTimer"));
    // A timeout brings one retry; another needs the timer to be started again.
    m_galleryRetry.setSingleShot(true);
    connect(&m_galleryRetry, &QTimer::timeout, this, &Context::retryGalleryPhotos);
}

// The members forget the context first; the components then go in the reverse of their order.
Context::~Context()
{
    // The components still exist here, because data members are destroyed only after the
    // destructor's body.
    forEachMember([](ContextMember* member) { member->onContextDestroyed(); });
    m_members.clear();
}

// Built on first use and owned by the context, so callers must not delete the result. clear()
// empties an existing object but does not make one.
PendingBotQueries* Context::pendingBotQueries()
{
    if (!m_pendingBotQueries) {
        m_pendingBotQueries = std::make_unique<PendingBotQueries>();
    }
    return m_pendingBotQueries.get();
}

bool Context::isUploading(qint64 fileId) const
{
    // Asking does not create the uploads manager; without one the answer is false. The cast keeps
    // the bits of the id, so a negative one becomes a large number: -1 turns into
    // 18446744073709551615.
    return m_uploadsManager && m_uploadsManager->isUploading(quint64(fileId));
}

bool Context::hasFailedUpload(qint64 fileId) const
{
    return m_uploadsManager && m_uploadsManager->hasFailedUpload(quint64(fileId));
}

TypingIndicator* Context::typingIndicator()
{
    if (!m_typingIndicator) {
        m_typingIndicator = std::make_unique<TypingIndicator>(this);
    }
    return m_typingIndicator.get();
}

WebpagesManager* Context::webpagesManager()
{
    if (!m_webpagesManager) {
        m_webpagesManager = std::make_unique<WebpagesManager>(this);
    }
    return m_webpagesManager.get();
}

bool Context::initialize()
{
    // The model's own setup comes before the cache is initialized; the result tells of the cache
    // alone.
    model()->initSelf();
    return m_dataCache->initialize();
}

void Context::saveDataCache()
{
    m_dataCache->save();
}

void Context::cleanupDataCache()
{
    m_dataCache->cleanup();
}

void Context::queuePeerUpdate(CVPeerData* peer, quint32 flags)
{
    // A peer not yet pending starts at 0, so flags add up in one entry: 0x1 and then 0x4 leave
    // 0x5, and the members hear of the peer once.
    m_pendingPeers[peer] |= flags;
    if (!m_peersUpdateQueued) {
        m_peersUpdateQueued = true;
        // The queued connection defers the walk even on the context's own thread, so the changes
        // made before it runs share one call.
        QMetaObject::invokeMethod(this, &Context::handlePeersUpdate, Qt::QueuedConnection);
    }
}

void Context::queueFullPeerUpdate(CVPeerData* peer)
{
    queuePeerUpdate(peer, PeerChange::Full);
}

void Context::queueFullChannelUpdate(CVPeerData* channel)
{
    queuePeerUpdate(channel, PeerChange::FullChannel);
}

void Context::queueFullChatUpdate(CVPeerData* chat)
{
    queuePeerUpdate(chat, PeerChange::FullChat);
}

void Context::queueFullAnonymousChatUpdate(CVPeerData* chat)
{
    queuePeerUpdate(chat, PeerChange::FullAnonymousChat);
}

void Context::handlePeersUpdate()
{
    // Lowered before the walk, so that a change queued by a member posts a new call. Lowered after
    // it, that change would lie in the map with no call to deliver it.
    m_peersUpdateQueued = false;
    // Taken out first: changes queued by a hook go to the next walk.
    const QHash<CVPeerData*, quint32> pending = std::exchange(m_pendingPeers, {});
    AppManagerHost* host = managerHost();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // The next toast of the peer shows its new photo.
        if ((it.value() & PeerChange::Photo) != 0 && host != nullptr) {
            host->removeToastImage(it.key());
        }
        forEachMember([&it](ContextMember* member) { member->onPeerUpdated(it.key(), it.value()); });
    }
}

void Context::notifyPeerInfoUpdated(quint64 value)
{
    forEachMember([value](ContextMember* member) { member->onPeerInfoUpdated(value); });
}

void Context::notifyUserAdded(CVUser* user)
{
    forEachMember([user](ContextMember* member) { member->onUserAdded(user); });
}

void Context::notifyScheduledCallAdded(meetings::ScheduledCall* call)
{
    forEachMember([call](ContextMember* member) { member->onScheduledCallAdded(call); });
}

void Context::notifyScheduledMeetingAdded(meetings::ScheduledMeeting* meeting)
{
    forEachMember([meeting](ContextMember* member) { member->onScheduledMeetingAdded(meeting); });
}

void Context::notifyRecentCallAdded(RecentCall* call)
{
    forEachMember([call](ContextMember* member) { member->onRecentCallAdded(call); });
}

void Context::notifyScheduledCallUpdated(meetings::ScheduledCall* call)
{
    forEachMember([call](ContextMember* member) { member->onScheduledCallUpdated(call); });
    if (call != nullptr && call->isNotPendingRequest()) {
        // arg() fills the lowest-numbered marker first: kind 2, peer 15 and id 7 give
        // "scheduled-call-2-15-7". The text has to equal the key the notification was shown under,
        // or it stays on the desktop.
        const auto [kind, peerId, id] = call->key();
        removeRequestNotification(
            QStringLiteral("scheduled-call-%0-%1-%2").arg(kind).arg(peerId).arg(quint64(id)));
    }
}

void Context::notifyScheduledCallsChanged()
{
    forEachMember([](ContextMember* member) { member->onScheduledCallsChanged(); });
}

void Context::notifyScheduledMeetingUpdated(meetings::ScheduledMeeting* meeting)
{
    forEachMember([meeting](ContextMember* member) { member->onScheduledMeetingUpdated(meeting); });
    if (meeting != nullptr && meeting->isNotPendingRequest()) {
        // A meeting with id 42 gives "scheduled-meeting-42"; a request still pending keeps its
        // notification.
        removeRequestNotification(QStringLiteral("scheduled-meeting-%0").arg(quint64(meeting->id())));
    }
}

void Context::notifyScheduledMeetingsChanged()
{
    forEachMember([](ContextMember* member) { member->onScheduledMeetingsChanged(); });
}

void Context::notifyFileMediaLoaded(CVFileMedia* media)
{
    forEachMember([media](ContextMember* member) { member->onFileMediaLoaded(media); });
}

void Context::notifyFileMediaLoadFailed(CVFileMedia* media)
{
    forEachMember([media](ContextMember* member) { member->onFileMediaLoadFailed(media); });
    // The members hear of the failure in any context, but the user sees the message only for the
    // active one.
    if (ApiUi* ui = ApiUi::instance(); ui != nullptr && isActiveContext(this)) {
        ui->showErrorMessage(tr("Download failed"), QString());
    }
}

void Context::setCurrentPeer(const PeerId& peer, bool opened)
{
    // Choosing the current peer again does nothing, even when opened differs from the last time:
    // no member is called and no notification is withdrawn.
    if (peer == m_currentPeer) {
        return;
    }
    m_currentPeer = peer;
    // Null when the registry does not hold the peer, so members must be ready for a null pointer
    // in onActivePeerChanged.
    CVPeerData* registered = m_model->peer(peer);
    forEachMember(
        [registered, opened](ContextMember* member) { member->onActivePeerChanged(registered, opened); });
    // Comes after the members have been told, when the new peer is already the current one.
    m_model->trimMedia();
    if (!peer.isNone()) {
        removeDesktopNotifications(peer);
    }
}

void Context::removeDesktopNotifications(const PeerId& peer) const
{
    if (AppManagerHost* host = managerHost()) {
        host->removeNotifications(organizationId(), peer, AllMessages);
    }
}

void Context::resetCurrentPeer()
{
    // The chooser goes first and on its own: setCurrentPeer returns early when no peer was
    // current, and the members must still hear that choosing ended.
    clearPeerClickCallback();
    setCurrentPeer(PeerId(), false);
}

void Context::setPeerClickCallback(std::unique_ptr<PeerClickCallback> callback)
{
    // The assignment destroys an earlier callback. The members are told only of a new one;
    // clearPeerClickCallback is what reports the end.
    m_peerClickCallback = std::move(callback);
    if (m_peerClickCallback) {
        forEachMember([](ContextMember* member) { member->onPeerClickCallbackChanged(true); });
    }
}

void Context::clearPeerClickCallback()
{
    // Gone before the walk, so a member that asks during it finds no callback. The members are
    // told even when none was installed.
    m_peerClickCallback.reset();
    forEachMember([](ContextMember* member) { member->onPeerClickCallbackChanged(false); });
}

void Context::onPeerClicked(const PeerId& peer)
{
    // Without a chooser a click opens the chat. With one, the click goes to the callback, and the
    // current peer changes only if the callback does so.
    if (!m_peerClickCallback) {
        setCurrentPeer(peer, true);
        return;
    }
    // Taken out for the run, so that a callback that clears or replaces the chooser does not
    // delete itself while it runs.
    const std::unique_ptr<PeerClickCallback> callback = std::move(m_peerClickCallback);
    callback->onPeerClicked(peer);
    // The move has already emptied the member; this call tells the members that choosing is over.
    clearPeerClickCallback();
}

void Context::queueReceivedMessage(CVPeerData* peer, qint32 messageId)
{
    // insert() replaces the peer's earlier id, so the last one queued counts, not the largest: 10
    // and then 12 leave 12.
    m_pendingReceivedMessages.insert(peer, messageId);
    if (!m_messagesReceivedQueued) {
        m_messagesReceivedQueued = true;
        QMetaObject::invokeMethod(this, &Context::handleMessagesReceived, Qt::QueuedConnection);
    }
}

void Context::handleMessagesReceived()
{
    m_messagesReceivedQueued = false;
    const QMap<CVPeerData*, qint32> pending = std::exchange(m_pendingReceivedMessages, {});
    const AppManagerHost* host = managerHost();
    // The batch was taken out above, so with the main window inactive it ends here unconfirmed and
    // is not kept for the next call.
    if (host == nullptr || !host->isMainWindowActive()) {
        return;
    }
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        confirmReceivedMessages(it.key(), it.value());
    }
}

void Context::notifyStatusPrivacyChanged()
{
    // Read once before the walk, so that all members get the same value.
    const int privacy = m_model->statusPrivacy();
    forEachMember([privacy](ContextMember* member) { member->onStatusPrivacyChanged(privacy); });
}

void Context::notifyMessageSent(CVPeerData* peer)
{
    forEachMember([peer](ContextMember* member) { member->onMessageSent(peer); });
}

void Context::notifyCalendarLoaded(const TimeRange& range)
{
    forEachMember([&range](ContextMember* member) { member->onCalendarLoaded(range); });
}

void Context::queueHistoryUpdate(History* history, quint32 flags)
{
    // The test is made when a change is queued, not when it is delivered: a batch gathered while
    // the context was active still goes out after a switch, unless dropHistoryUpdates empties it.
    if (!isActiveContext(this)) {
        return;
    }
    m_pendingHistories[history] |= flags;
    if (!m_historiesUpdateQueued) {
        m_historiesUpdateQueued = true;
        QMetaObject::invokeMethod(this, &Context::handleHistoriesUpdate, Qt::QueuedConnection);
    }
}

void Context::queueHistoryIdUpdate(qint64 value)
{
    if (!isActiveContext(this)) {
        return;
    }
    m_pendingHistoryIds.insert(value);
    // The flag is shared with queueHistoryUpdate, so both kinds of change go out in one call.
    if (!m_historiesUpdateQueued) {
        m_historiesUpdateQueued = true;
        QMetaObject::invokeMethod(this, &Context::handleHistoriesUpdate, Qt::QueuedConnection);
    }
}

void Context::dropHistoryUpdates()
{
    // The queued flag stays as it is: a call already posted finds empty containers and lowers it,
    // and changes queued before then go out with that call.
    m_pendingHistories.clear();
    m_pendingHistoryIds.clear();
}

void Context::handleHistoriesUpdate()
{
    // As with the peers, the flag is lowered and both containers are taken out before any listener
    // runs, so what a listener queues goes into a new call.
    m_historiesUpdateQueued = false;
    const QMap<History*, quint32> histories = std::exchange(m_pendingHistories, {});
    const QSet<qint64> ids = std::exchange(m_pendingHistoryIds, {});
    forEachHistoriesListener([&histories, &ids](ContextMember* member) {
        // A listener gets all its histories with their merged flags, then the ids, before the next
        // listener has its turn.
        for (auto it = histories.cbegin(); it != histories.cend(); ++it) {
            member->onHistoryUpdated(it.key(), it.value());
        }
        for (qint64 id : ids) {
            member->onHistoryIdUpdated(id);
        }
    });
}

void Context::forEachHistoriesListener(const std::function<void(ContextMember*)>& f)
{
    forEachMember([&f](ContextMember* member) {
        if (member->isHistoriesListener()) {
            f(member);
        }
    });
}

void Context::notifyHistoryCreated(History* history)
{
    forEachHistoriesListener([history](ContextMember* member) { member->onHistoryCreated(history); });
}

void Context::notifyHistoryCleared(History* history)
{
    // The history must not be null: its peer names the chat whose desktop notifications are
    // withdrawn before the listeners hear of the clearing.
    removeDesktopNotifications(history->peerId());
    forEachHistoriesListener([history](ContextMember* member) { member->onHistoryCleared(history); });
}

void Context::notifyMessageChanged(HistoryMessage* message)
{
    forEachHistoriesListener([message](ContextMember* member) { member->onMessageChanged(message); });
}

void Context::notifyRolesChanged()
{
    forEachMember([](ContextMember* member) { member->onRolesChanged(); });
}

void Context::notifyBusinessProfileLoaded(anonymous::CVAnonymousUser* user)
{
    forEachMember([user](ContextMember* member) { member->onBusinessProfileLoaded(user); });
}

void Context::setUpdatesHandlers(std::unique_ptr<UpdatesHandlerBase> user,
                                 std::unique_ptr<UpdatesHandlerBase> transient)
{
    // The previous handlers are destroyed here. Either new one may be null, which is why the loops
    // over the two test each pointer.
    m_userUpdatesHandler = std::move(user);
    m_transientUpdatesHandler = std::move(transient);
    if (m_userUpdatesHandler) {
        // The manager is looked up at each call, so the callback holds no pointer that could
        // outlive it. The transient handler gets no such callback.
        m_userUpdatesHandler->setCatchingUpCallback([] {
            if (CVAppManager* manager = CVAppManager::instance()) {
                manager->onUpdatesSyncChanged();
            }
        });
    }
}

HistoriesManager* Context::historiesManager()
{
    if (!m_historiesManager) {
        m_historiesManager = std::make_unique<HistoriesManager>(this);
    }
    return m_historiesManager.get();
}

bool Context::feature8Enabled() const
{
    // Read from the global configuration, so the answer does not depend on the context.
    return config::hasFeature(config::Feature::Meetings);
}

void Context::clear()
{
    clearPeerClickCallback();
    // Requests are cancelled before the controllers and the API wrapper are emptied.
    cancelRequests();
    m_controller->clear();
    m_apiWrapper->clear();
    m_callsController->reset();
    m_calendarController->reset();
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->reset();
        }
    }
    // Pending entries are plain pointers to peers and histories, so they go before the model's
    // reset can invalidate them.
    dropPeerUpdates();
    dropHistoryUpdates();
    m_pendingReceivedMessages.clear();
    // Components built on first use are cleared only if they exist; going through their getters
    // would create them just to empty them.
    if (m_uploadsManager) {
        m_uploadsManager->clear();
    }
    // A retry still waiting must not fire into the emptied context, and the backoff starts afresh
    // for the next use.
    m_galleryRetry.stop();
    m_galleryBackoff.reset();
    if (m_typingIndicator) {
        m_typingIndicator->clear();
    }
    if (m_pendingBotQueries) {
        m_pendingBotQueries->clear();
    }
    if (m_webpagesManager) {
        m_webpagesManager->clear();
    }
    // The members are told while the model still has its data, so they can let go of what they
    // took from it before the reset.
    forEachMember([](ContextMember* member) { member->onContextCleared(); });
    m_model->reset();
}

void Context::startUpdates()
{
    if (m_callsController) {
        m_callsController->loadConferenceCalls();
        // A start of an agreed call is taken only for a call the registry holds.
        m_callsController->loadScheduledCalls(ScheduledCallType::Calls);
    }
    // The handlers start after both loads have been asked for.
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->start();
        }
    }
}

void Context::pauseUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->pause();
        }
    }
}

void Context::resyncUpdates()
{
    // Unlike startUpdates, this requests no calls and only tells the existing handlers of the new
    // session.
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->onSessionCreated();
        }
    }
}

bool Context::isFetchingDifference() const
{
    // Only the user handler is asked; without it the context counts as caught up.
    return m_userUpdatesHandler && m_userUpdatesHandler->isCatchingUp();
}

bool Context::handleUserUpdates(const tl::Ptr<tl::core::CVLObject>& container)
{
    // The container must not be null once a handler is installed, since it is dereferenced for the
    // check. Without a handler, or when the context does not accept it, the result is false;
    // otherwise the handler's own result is passed on.
    if (!m_userUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_userUpdatesHandler->handle(container);
}

bool Context::handleTransientUpdates(const tl::Ptr<tl::core::CVLObject>& container)
{
    // The same conditions as for user updates, but with the transient handler, so one kind can be
    // taken while the other has no handler.
    if (!m_transientUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_transientUpdatesHandler->handle(container);
}

} // namespace cvd::base
