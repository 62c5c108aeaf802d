#pragma once

#include <QString>

namespace cvd::base {

class AvatarProvider;
class CVPeerData;

namespace anonymous {
class CVAnonymousUser;
}

// Everything that can appear as the sender of a message.
class CVSender
{
public:
    virtual ~CVSender() = default;

    // Null for senders that are no peer.
    virtual CVPeerData* asPeer() = 0;
    virtual anonymous::CVAnonymousUser* asAnonymousUser() { return nullptr; }
    virtual AvatarProvider* avatarProvider() = 0;
    virtual qint64 id() const = 0;
    virtual QString displayName() const = 0;

protected:
    CVSender() = default;
    CVSender(const CVSender&) = default;
    CVSender& operator=(const CVSender&) = default;
};

} // namespace cvd::base
