#pragma once

#include "base/context/contextmodels.h"
#include "base/manager/retrybackoff.h"
#include "base/objects/peerid.h"
#include "rpc/iorganizationcontext.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace tl::core {
class CVLObject;
}

namespace cvd::calls {
class CallsController;
}
namespace cvd::calendar {
class CalendarController;
}
namespace cvd::net {
class FileReader;
class Upload;
class UploadsManager;
} // namespace cvd::net

namespace cvd::base {

class AbstractPhoto;
class ApiWrapper;
struct CallSnapshot;
class ContextController;
class ContextMember;
class PeerClickCallback;
class CVDocumentMedia;
class CVFileMedia;
class CVOrganization;
class DataCache;
class ContextModel;
struct GalleryUpload;
struct TimeRange;
class CVPeerData;
class CVUser;
class HistoriesManager;
class History;
class HistoryMessage;
class PendingBotQueries;
class RecentCall;
class TypingIndicator;
class UpdatesHandlerBase;
class WebpagesManager;

namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings
namespace anonymous {
class CVAnonymousUser;
}

// The state of one organization: its token, its controller, its user and transient updates
// handlers and the chat that is open. The application manager owns one per organization of the
// account (or the guest's temporary one); the kinds supply the organization, its registry and
// cache, and their own requests.
class Context : public QObject, public IOrganizationContext
{
    Q_OBJECT

public:
    Context();
    ~Context() override;

    QString organizationToken() const override { return m_organizationToken; }
    void setOrganizationToken(const QString& token) { m_organizationToken = token; }

    ContextController* controller() const { return m_controller.get(); }
    // The one door of the screens' requests in this organization.
    ApiWrapper* apiWrapper() const { return m_apiWrapper.get(); }
    // Made on first use.
    PendingBotQueries* pendingBotQueries();
    calls::CallsController* callsController() const { return m_callsController.get(); }
    cvd::calendar::CalendarController* calendarController() const { return m_calendarController.get(); }
    // The registry of the organization's peers, media and calls.
    ContextModel* model() const { return m_model.get(); }
    // The shared list models; empty while no models library is installed.
    const ContextModels& models() const { return m_models; }
    UpdatesHandlerBase* userUpdatesHandler() const { return m_userUpdatesHandler.get(); }
    UpdatesHandlerBase* transientUpdatesHandler() const { return m_transientUpdatesHandler.get(); }
    const PeerId& currentPeerId() const { return m_currentPeer; }
    // Made on first use.
    HistoriesManager* historiesManager();
    // Made on first use.
    net::UploadsManager* uploadsManager();
    // True while the uploads manager has an upload of the file.
    bool isUploading(qint64 fileId) const;
    // True while the uploads manager keeps a failed upload of the file for a retry.
    bool hasFailedUpload(qint64 fileId) const;
    // Made on first use.
    TypingIndicator* typingIndicator();
    // Null until an activity arrived.
    const TypingIndicator* existingTypingIndicator() const { return m_typingIndicator.get(); }
    // The link-preview requests; made on first use.
    WebpagesManager* webpagesManager();
    const WebpagesManager* existingWebpagesManager() const { return m_webpagesManager.get(); }

    // Prepares the registry and the cache; false when the cache cannot be used, the registry is
    // prepared anyway.
    virtual bool initialize();
    void refresh() { reload(); }
    // Resets to the state of a new context, keeping the components.
    void clear();
    void startUpdates();
    void pauseUpdates();
    void resyncUpdates();
    bool isFetchingDifference() const;

    // False, without handing the container on, while the context refuses updates.
    bool handleUserUpdates(const tl::Ptr<tl::core::CVLObject>& container);
    bool handleTransientUpdates(const tl::Ptr<tl::core::CVLObject>& container);

    // Opens a chat (kind 255: none); opened is true when the user chose it. The members hear of
    // it, the registry releases what the previous chat had loaded and the desktop notifications
    // of the opened chat are withdrawn.
    void setCurrentPeer(const PeerId& peer, bool opened = false);
    // The context the user leaves keeps no open chat and no recipient chooser.
    void resetCurrentPeer();

    // Stores the chooser of a recipient, deleting the one it replaces; the members hear of it.
    void setPeerClickCallback(std::unique_ptr<PeerClickCallback> callback);
    // Drops the chooser; the members hear of it even when there was none.
    void clearPeerClickCallback();
    bool hasPeerClickCallback() const { return m_peerClickCallback != nullptr; }
    // A click on a peer in a list: runs and drops the chooser, or opens the peer's chat.
    void onPeerClicked(const PeerId& peer);

    // The newest message of the peer to confirm as received; one confirmation per peer and turn,
    // sent only while the main window is active.
    void queueReceivedMessage(CVPeerData* peer, qint32 messageId);

    void registerMember(ContextMember* member) { m_members.insert(member); }
    void unregisterMember(ContextMember* member) { m_members.remove(member); }
    // Calls f on a snapshot of the members, skipping those unregistered during the walk.
    template <typename F> void forEachMember(F f)
    {
        const QList<ContextMember*> snapshot(m_members.cbegin(), m_members.cend());
        for (ContextMember* member : snapshot) {
            if (m_members.contains(member)) {
                f(member);
            }
        }
    }

    // ORs the flags into the peer's pending changes; the members hear of them once per turn.
    void queuePeerUpdate(CVPeerData* peer, quint32 flags);
    // Whole records applied: every flag such a record can change, per kind of peer.
    void queueFullPeerUpdate(CVPeerData* peer);
    void queueFullChannelUpdate(CVPeerData* channel);
    void queueFullChatUpdate(CVPeerData* chat);
    void queueFullAnonymousChatUpdate(CVPeerData* chat);
    // Forgets the pending changes; the registry calls it before it deletes its peers.
    void dropPeerUpdates() { m_pendingPeers.clear(); }
    void notifyPeerInfoUpdated(quint64 value);
    void notifyUserAdded(CVUser* user);
    void notifyScheduledCallAdded(meetings::ScheduledCall* call);
    void notifyScheduledMeetingAdded(meetings::ScheduledMeeting* meeting);
    void notifyRecentCallAdded(RecentCall* call);
    void notifyScheduledCallUpdated(meetings::ScheduledCall* call);
    void notifyScheduledCallsChanged();
    void notifyScheduledMeetingUpdated(meetings::ScheduledMeeting* meeting);
    void notifyScheduledMeetingsChanged();
    void notifyFileMediaLoaded(CVFileMedia* media);
    void notifyFileMediaLoadFailed(CVFileMedia* media);
    void notifyStatusPrivacyChanged();
    void notifyMessageSent(CVPeerData* peer);
    void notifyCalendarLoaded(const TimeRange& range);

    // Only the active context collects history changes; its listeners hear of them once per turn.
    void queueHistoryUpdate(History* history, quint32 flags);
    void queueHistoryIdUpdate(qint64 value);
    void dropPendingHistoryId(qint64 value) { m_pendingHistoryIds.remove(value); }
    // Forgets the pending history changes; the registry calls it before it deletes its histories.
    void dropHistoryUpdates();
    // For the histories listeners only; a cleared history's desktop notifications go first.
    void notifyHistoryCreated(History* history);
    void notifyHistoryCleared(History* history);
    void notifyMessageChanged(HistoryMessage* message);
    // The organization's unread state or data changed; the account's subscribers are told.
    virtual void notifyOrganizationUpdated() {}
    void notifyRolesChanged();
    // Tells the server the peer's messages up to the id arrived.
    virtual void confirmReceivedMessages(CVPeerData*, qint32) {}
    void notifyBusinessProfileLoaded(anonymous::CVAnonymousUser* user);

    virtual void onActivated() {}
    // The organization's own profiles may be edited; never in a guest's context.
    virtual bool profilesEditable() const { return false; }
    // Empty and null in a guest's context.
    virtual QString organizationName() const { return {}; }
    virtual CVOrganization* organization() const { return nullptr; }
    // The build's Feature::Meetings switch, the same for every kind of context.
    bool feature8Enabled() const;
    virtual bool isTemporary() const = 0;
    virtual void reload() = 0;
    virtual void cancelRequests() = 0;
    virtual bool acceptsUpdates(const tl::core::CVLObject& container) const = 0;
    // The registry holds the peer.
    virtual bool knowsPeer(const PeerId& peer) const = 0;
    // The organization's media cache: its index saved, its files removed.
    virtual void saveDataCache();
    virtual void cleanupDataCache();
    DataCache* dataCache() const { return m_dataCache.get(); }

    // Files sent one after another to one chat; a new batch replaces what is left of the last.
    void sendUploads(const PeerId& peer, const QList<QSharedPointer<net::FileReader>>& files);
    // One file as a chat message, shown at once and sent when its upload completes.
    void sendUpload(const PeerId& peer, const QSharedPointer<net::FileReader>& file);
    void uploadPeerPhoto(const PeerId& peer, const QSharedPointer<net::FileReader>& file);
    void uploadBusinessProfilePhoto(const QSharedPointer<net::FileReader>& file);
    void uploadBusinessGalleryPhoto(const QSharedPointer<net::FileReader>& file);
    void uploadCallSnapshot(const CallSnapshot& snapshot, const QSharedPointer<net::FileReader>& file);
    // Photos grouped into messages of at most the server's gallery size each.
    void sendPhotoGalleries(const PeerId& peer, const QList<QSharedPointer<net::FileReader>>& files);
    // Copies the downloaded copy of the document to the path, or downloads it there.
    void saveDocument(CVDocumentMedia* document, const QString& path);
    // Asks where to save the photo and writes it there, once loaded.
    void savePhoto(const QSharedPointer<AbstractPhoto>& photo, const QString& name);
    // Hands the photo to the desktop's viewer, once loaded.
    void openPhoto(const QSharedPointer<AbstractPhoto>& photo);
    // Asks for photos to add to the business profile's gallery; they are prepared on the file
    // tasks worker and added in the order chosen.
    void chooseBusinessGalleryPhotos();
    // Gives the upload of the file up: the manager drops it, and a queue or gallery waiting for
    // it goes on without it.
    void cancelUpload(qint64 fileId);

protected:
    // The updates processing supplies the handlers; the difference flag of the user handler
    // reaches the application manager.
    void setUpdatesHandlers(std::unique_ptr<UpdatesHandlerBase> user,
                            std::unique_ptr<UpdatesHandlerBase> transient);

private:
    void handlePeersUpdate();
    void handleHistoriesUpdate();
    void handleMessagesReceived();
    void forEachHistoriesListener(const std::function<void(ContextMember*)>& f);
    void onUploadProgress(net::Upload* upload);
    void onUploadFailed(net::Upload* upload);
    void continueUploadQueue();
    // True when the file's message was made and its upload handed to the manager.
    bool startUpload(const PeerId& peer, const QSharedPointer<net::FileReader>& file);
    // Drops the gallery waiting for the file and the uploads of its other photos.
    void dropGalleryOf(qint64 fileId);
    // A prepared photo within the upload limit goes to the uploads manager.
    void uploadPhoto(const QSharedPointer<net::FileReader>& file, const QString& tooLarge,
                     std::function<void(net::Upload*)> progress);
    void onPeerPhotoUploaded(net::Upload* upload, const PeerId& peer);
    void onBusinessProfilePhotoUploaded(net::Upload* upload);
    void onBusinessGalleryPhotoUploaded(net::Upload* upload);
    void onCallSnapshotUploaded(net::Upload* upload, const CallSnapshot& snapshot);
    void startGalleryUpload(const QSharedPointer<GalleryUpload>& gallery);
    void onPhotoGalleryUploadProgress(net::Upload* upload);
    void onPhotoGalleryUploadFailed(net::Upload* upload);
    // The photo leaves its gallery without an input file; the gallery ends when none is left.
    void giveUpGalleryPhoto(const QSharedPointer<GalleryUpload>& gallery,
                            const QSharedPointer<net::FileReader>& file);
    // The gallery leaves the queue; when it was the one uploading, the next one starts.
    void endGallery(qint32 key);
    // Tries the photos of the running gallery that failed with a temporary error once more.
    void retryGalleryPhotos();
    // The own user's upload activity in the message's chat, as the history reports it.
    void reportOwnAction(HistoryMessage* message, int type);
    void reportSaveFailure(const char* operation);
    void removeDesktopNotifications(const PeerId& peer) const;

    // The plain state comes first so that it outlives the components, whose destructors (the
    // registry's) still drop pending changes.
    QString m_organizationToken;
    QSet<ContextMember*> m_members;
    QHash<CVPeerData*, quint32> m_pendingPeers;
    bool m_peersUpdateQueued = false;
    QMap<History*, quint32> m_pendingHistories;
    QSet<qint64> m_pendingHistoryIds;
    bool m_historiesUpdateQueued = false;
    QMap<CVPeerData*, qint32> m_pendingReceivedMessages;
    bool m_messagesReceivedQueued = false;
    PeerId m_currentPeer;
    // The components, made in this order and deleted in the reverse one.
    std::unique_ptr<ApiWrapper> m_apiWrapper;
    std::unique_ptr<ContextModel> m_model;
    std::unique_ptr<DataCache> m_dataCache;
    std::unique_ptr<ContextController> m_controller;
    ContextModels m_models;
    std::unique_ptr<net::UploadsManager> m_uploadsManager;
    std::unique_ptr<TypingIndicator> m_typingIndicator;
    std::unique_ptr<PendingBotQueries> m_pendingBotQueries;
    std::unique_ptr<WebpagesManager> m_webpagesManager;
    std::unique_ptr<calls::CallsController> m_callsController;
    std::unique_ptr<cvd::calendar::CalendarController> m_calendarController;
    std::unique_ptr<UpdatesHandlerBase> m_userUpdatesHandler;
    std::unique_ptr<UpdatesHandlerBase> m_transientUpdatesHandler;
    std::unique_ptr<PeerClickCallback> m_peerClickCallback;
    std::unique_ptr<HistoriesManager> m_historiesManager;
    PeerId m_uploadQueuePeer;
    QList<QSharedPointer<net::FileReader>> m_uploadQueue;
    // The file of the queue that is on its way, 0 for none.
    qint64 m_uploadQueueFile = 0;
    QMap<qint32, QSharedPointer<GalleryUpload>> m_galleryUploads;
    QMap<qint64, qint32> m_galleryUploadKeys;
    QTimer m_galleryRetry;
    RetryBackoff m_galleryBackoff;
};

} // namespace cvd::base
