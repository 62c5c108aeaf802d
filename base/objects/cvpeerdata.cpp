/*
 * Holds what peers have in common: placeholder colors, avatar, notification settings and the
 * identity used for sending. Setting the photo media picks an avatar at the interface scale, and
 * photo requests later draw on that avatar or on the media itself. Changes are queued on the
 * context as flags, and a free function sorts peers into dialog lists.
 */
#include "base/objects/cvpeerdata.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/interfacescale.h"
#include "base/objects/peerchangeflags.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

#include <cmath>

namespace cvd::base {

namespace {
constexpr int AvatarWidth = 160;
} // namespace

CVPeerData::CVPeerData(ContextModel* model, const PeerId& peerId)
    : CVModelObject(model)
    , m_peerId(peerId)
{
    // The color index depends on the id and on whether the peer is a user, so it can be set before
    // any photo is known.
    const bool signFlag = peerId.kind == PeerId::User;
    const int color = avatarColorIndex(peerId.id, signFlag);
    setPlaceholderColors(color, color);
}

CVPeerData::~CVPeerData() = default;

QSharedPointer<AbstractPhoto> CVPeerData::photo(int size)
{
    if (size > 0) {
        // A positive size is served by the photo media; without one the call repeats with 0, which
        // takes the branch below and so ends the recursion.
        return m_photoMedia != nullptr ? m_photoMedia->photoForWidth(size, true) : photo(0);
    }
    QSharedPointer<AbstractPhoto> result = AvatarOwner::photo(size);
    // With no avatar set, the media's cached photo stands in; the result can still be null.
    if (result.isNull() && m_photoMedia != nullptr) {
        result = m_photoMedia->cachedPhoto();
    }
    return result;
}

void CVPeerData::requestUpdate(quint64 value)
{
    queueUpdate(PeerChange::Photo);
    context()->notifyPeerInfoUpdated(value);
}

tl::Ptr<tl::TLSenderId> CVPeerData::senderId() const
{
    // The sender is the account's own user, whichever peer this object describes.
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = selfCompositeUserId();
    return sender;
}

tl::Ptr<tl::TLCompositeUserId> CVPeerData::selfCompositeUserId() const
{
    auto user = tl::Ptr<tl::TL_quenmarkUserId>::create();
    user->id = qint32(model()->selfId());
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = user;
    return composite;
}

OrgPeerId CVPeerData::orgPeerId() const
{
    return OrgPeerId{organizationId(), m_peerId};
}

bool CVPeerData::isCurrentPeer() const
{
    return context()->currentPeerId() == m_peerId;
}

bool CVPeerData::setNotifySettings(const NotifySettingState& state)
{
    // False tells the caller that the settings were equal and nothing was stored.
    if (!state.differs(m_notifySettings)) {
        return false;
    }
    m_notifySettings = state;
    return true;
}

void CVPeerData::setPhoto(CVPhotoMedia* media)
{
    m_photoMedia = media;
    if (media == nullptr) {
        setAvatarPhoto({});
        return;
    }
    // At an interface scale of 1.25 the sum is 200.01, which rounds to a width of 200.
    const int width = int(std::round(AvatarWidth * interfaceScale() + 0.01));
    setAvatarPhoto(media->photoForWidth(width, true));
}

void CVPeerData::queueUpdate(quint32 flags)
{
    context()->queuePeerUpdate(this, flags);
}

int dialogsListIndex(const CVPeerData* peer)
{
    if (peer == nullptr) {
        return 0;
    }
    if (peer->isChannel()) {
        return 1;
    }
    // Anonymous chats get list 2 only while the feature is on; otherwise they share list 0 with
    // the remaining peers and null.
    if (peer->isAnonymousChat() && config::hasFeature(config::Feature::SeparateAnonymousChats)) {
        return 2;
    }
    return 0;
}

} // namespace cvd::base
