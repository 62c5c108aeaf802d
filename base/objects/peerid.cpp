/*
 * Builds peer keys from the schema's user, sender and peer types, with the none key {255, 0} for
 * null or unhandled input. E-mail addresses have no numeric id, so forEmail numbers them in a
 * registry that lives as long as the process and only grows; emailAddress reverses that.
 */
#include "base/objects/peerid.h"

#include "tl/generated/tl.h"

#include <QHash>
#include <QStringList>

namespace cvd::base {

namespace {

struct EmailRegistry
{
    QStringList addresses;
    QHash<QString, PeerId> keys;
};

EmailRegistry& emailRegistry()
{
    static EmailRegistry registry;
    return registry;
}

} // namespace

PeerId PeerId::forEmail(const QString& address)
{
    EmailRegistry& registry = emailRegistry();
    const auto found = registry.keys.constFind(address);
    if (found != registry.keys.cend()) {
        return *found;
    }
    registry.addresses.append(address);
    // The address is appended before the size is read, so the first one gets id 1 and the third
    // gets id 3, found again at index 2. Removing or reordering addresses would make existing keys
    // name other users.
    const PeerId key(ExternalUser, registry.addresses.size());
    registry.keys.insert(address, key);
    return key;
}

QString PeerId::emailAddress(const PeerId& key)
{
    const QStringList& addresses = emailRegistry().addresses;
    // Both bounds are checked because a key can be built with any id, and at() requires a valid
    // index.
    if (key.kind != ExternalUser || key.id < 1 || key.id > addresses.size()) {
        return {};
    }
    return addresses.at(key.id - 1);
}

PeerId PeerId::fromCompositeUserId(const tl::Ptr<tl::TLCompositeUserId>& id)
{
    if (id.isNull()) {
        return {};
    }
    if (const auto* email = id->asCompositeUserIdEmail()) {
        return forEmail(email->id.toQString());
    }
    if (const auto* quenmark = id->asCompositeUserIdQuenmark()) {
        // The inner id is itself a nullable type with its own constructors; if it isn't a plain
        // user id, control falls through to the none key.
        if (quenmark->id && quenmark->id->asQuenmarkUserId()) {
            return PeerId(User, quenmark->id->asQuenmarkUserId()->id.value);
        }
    }
    return {};
}

PeerId PeerId::fromSenderId(const tl::Ptr<tl::TLSenderId>& id)
{
    if (id.isNull()) {
        return {};
    }
    if (const auto* user = id->asSenderIdUser()) {
        return fromCompositeUserId(user->userId);
    }
    // A signed channel post is attributed to the user who signed it, not to the channel.
    if (const auto* signedPost = id->asSenderIdChannelSigned()) {
        return fromCompositeUserId(signedPost->userId);
    }
    if (const auto* channel = id->asSenderIdChannel()) {
        return PeerId(Channel, channel->channelId.value);
    }
    return {};
}

PeerId PeerId::fromTLPeer(const tl::Ptr<tl::TLPeer>& peer)
{
    if (peer.isNull()) {
        return {};
    }
    if (const auto* user = peer->asPeerUser()) {
        return PeerId(User, user->userId.value);
    }
    if (const auto* chat = peer->asPeerChat()) {
        return PeerId(Chat, chat->chatId.value);
    }
    if (const auto* channel = peer->asPeerChannel()) {
        return PeerId(Channel, channel->channelId.value);
    }
    if (const auto* anonymousChat = peer->asPeerAnonymousChat()) {
        return PeerId(AnonymousChat, anonymousChat->anonChatId.value);
    }
    if (peer->asPeerBookmarks() != nullptr) {
        // Bookmarks carry no id of their own, so a fixed 1 makes their keys compare equal.
        return PeerId(Bookmarks, 1);
    }
    if (const auto* email = peer->asPeerEmail()) {
        return forEmail(email->id.toQString());
    }
    return {};
}

} // namespace cvd::base
