#pragma once

#include "tl/core/tlptr.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TLCompositeUserId;
class TLPeer;
class TLSenderId;
} // namespace tl

namespace cvd::base {

// The key of a peer: a kind and an id. E-mail users get process-wide sequence numbers as ids.
struct PeerId
{
    enum Kind : quint8
    {
        User = 0,
        Chat = 1,
        Channel = 2,
        ExternalUser = 3,
        Bookmarks = 4,
        AnonymousChat = 5,
        None = 255,
    };

    quint8 kind = None;
    qint64 id = 0;

    constexpr PeerId() = default;
    constexpr PeerId(quint8 kind, qint64 id)
        : kind(kind)
        , id(id)
    {}

    bool isNone() const { return kind == None; }

    // The id registered for the address, or the next free one (from 1). GUI thread only.
    static PeerId forEmail(const QString& address);
    // The address of a kind 3 key; empty for any other key.
    static QString emailAddress(const PeerId& key);
    static PeerId fromCompositeUserId(const tl::Ptr<tl::TLCompositeUserId>& id);
    static PeerId fromSenderId(const tl::Ptr<tl::TLSenderId>& id);
    // The key of a schema peer; {255, 0} for an unknown constructor.
    static PeerId fromTLPeer(const tl::Ptr<tl::TLPeer>& peer);

    friend bool operator==(const PeerId& a, const PeerId& b) { return a.kind == b.kind && a.id == b.id; }
    friend bool operator!=(const PeerId& a, const PeerId& b) { return !(a == b); }
    // The kind as a signed byte first, then the id.
    friend bool operator<(const PeerId& a, const PeerId& b)
    {
        const auto ka = static_cast<qint8>(a.kind);
        const auto kb = static_cast<qint8>(b.kind);
        return ka != kb ? ka < kb : a.id < b.id;
    }
};

inline size_t qHash(const PeerId& key, size_t seed = 0)
{
    return qHashMulti(seed, key.kind, key.id);
}

// A peer named across contexts.
struct OrgPeerId
{
    qint64 organizationId = 0;
    PeerId peerId;

    friend bool operator==(const OrgPeerId& a, const OrgPeerId& b)
    {
        return a.organizationId == b.organizationId && a.peerId == b.peerId;
    }
};

inline size_t qHash(const OrgPeerId& key, size_t seed = 0)
{
    return qHashMulti(seed, key.organizationId, key.peerId);
}

} // namespace cvd::base

Q_DECLARE_METATYPE(cvd::base::PeerId)
