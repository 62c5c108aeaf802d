#pragma once

#include "base/objects/avatarowner.h"
#include "base/objects/cvmodelobject.h"
#include "base/objects/notifysettingstate.h"
#include "base/objects/peerid.h"
#include "base/objects/peerstatusline.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QSharedPointer>

namespace tl {
class TLCompositeUserId;
class TLInputPeer;
class TLPeer;
class TLSenderId;
} // namespace tl

namespace cvd::base {

class CVBookmarks;
class CVChannel;
class CVChat;
class CVConversationPeer;
class CVExternalUser;
class CVPhotoMedia;
class CVSender;
class CVUser;
class History;

namespace anonymous {
class CVAnonymousChat;
}

// The base of every peer: users, chats, channels, e-mail users, bookmarks and anonymous chats.
// Owned by the context registry; a change is reported by queuing change flags on the context.
class CVPeerData : public CVModelObject, public AvatarOwner
{
public:
    CVPeerData(ContextModel* model, const PeerId& peerId);
    ~CVPeerData() override;

    QSharedPointer<AbstractPhoto> photo(int size) override;
    // The avatar photo loaded: queues a photo change and tells the members.
    void requestUpdate(quint64 value) override;

    virtual quint8 kind() const = 0;
    virtual const CVUser* asUser() const { return nullptr; }
    virtual CVUser* asUser() { return nullptr; }
    virtual const CVChat* asChat() const { return nullptr; }
    virtual CVChat* asChat() { return nullptr; }
    virtual const CVChannel* asChannel() const { return nullptr; }
    virtual CVChannel* asChannel() { return nullptr; }
    virtual const CVExternalUser* asExternalUser() const { return nullptr; }
    virtual CVExternalUser* asExternalUser() { return nullptr; }
    virtual const CVBookmarks* asBookmarks() const { return nullptr; }
    virtual CVBookmarks* asBookmarks() { return nullptr; }
    virtual const anonymous::CVAnonymousChat* asAnonymousChat() const { return nullptr; }
    virtual anonymous::CVAnonymousChat* asAnonymousChat() { return nullptr; }
    virtual CVSender* asSender() { return nullptr; }
    virtual const CVConversationPeer* asConversation() const { return nullptr; }
    virtual CVConversationPeer* asConversation() { return nullptr; }
    virtual bool canCall() const { return false; }
    virtual bool canStartConference() const { return false; }
    virtual bool canJoinConference() const { return false; }
    virtual bool canJoinBroadcast() const { return false; }
    virtual bool hasConferenceCall() const { return false; }
    virtual bool isGroupCallPeer() const { return false; }
    virtual bool canStartBroadcast() const { return false; }
    virtual bool isCallRingSilent() const { return false; }
    virtual bool isBot() const { return false; }
    virtual QString displayName() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual PeerStatusLine statusText() const = 0;
    // The signed-in user as a sender.
    virtual tl::Ptr<tl::TLSenderId> senderId() const;
    virtual tl::Ptr<tl::TLPeer> tlPeer() const = 0;
    virtual QString publicLink() const { return {}; }
    virtual void updateInitials() = 0;

    PeerId peerId() const { return m_peerId; }
    bool isUser() const { return m_peerId.kind == PeerId::User; }
    bool isChat() const { return m_peerId.kind == PeerId::Chat; }
    bool isChannel() const { return m_peerId.kind == PeerId::Channel; }
    bool isExternalUser() const { return m_peerId.kind == PeerId::ExternalUser; }
    bool isBookmarks() const { return m_peerId.kind == PeerId::Bookmarks; }
    bool isAnonymousChat() const { return m_peerId.kind == PeerId::AnonymousChat; }
    bool isConversation() const { return isChat() || isChannel() || isAnonymousChat(); }
    OrgPeerId orgPeerId() const;
    bool isCurrentPeer() const;

    tl::Ptr<tl::TLInputPeer> inputPeer() const { return m_inputPeer; }
    void setInputPeer(const tl::Ptr<tl::TLInputPeer>& inputPeer) { m_inputPeer = inputPeer; }

    const NotifySettingState& notifySettings() const { return m_notifySettings; }
    // True when the state differed and was stored; the caller then queues the change.
    bool setNotifySettings(const NotifySettingState& state);

    CVPhotoMedia* photoMedia() const { return m_photoMedia; }
    // Shows the media's avatar photo (or the placeholder for null) once it is loaded.
    void setPhoto(CVPhotoMedia* media);

    History* history() const { return m_history; }
    void setHistory(History* history) { m_history = history; }
    void clearHistory() { m_history = nullptr; }

protected:
    // Queues change flags for this peer on its context.
    void queueUpdate(quint32 flags);
    // The signed-in user as a composite user id.
    tl::Ptr<tl::TLCompositeUserId> selfCompositeUserId() const;

private:
    PeerId m_peerId;
    NotifySettingState m_notifySettings;
    CVPhotoMedia* m_photoMedia = nullptr;
    tl::Ptr<tl::TLInputPeer> m_inputPeer;
    History* m_history = nullptr;
};

// The dialog list a peer's history belongs to: 1 channels, 0 the rest (anonymous chats get 2 only
// while their separate list is switched on); 0 for null.
int dialogsListIndex(const CVPeerData* peer);

} // namespace cvd::base
