#pragma once

#include "tl/core/tlptr.h"

#include <QtGlobal>

namespace tl::calls::conference {
class TLConferencePeer;
class TLInputConferencePeer;
} // namespace tl::calls::conference

namespace cvd::devserver {

// Where a conference is held: a group chat, by its 32-bit id, or an anonymous group, by its
// 64-bit id.
struct ConferencePeer
{
    qint32 chatId = 0;
    qint64 anonymousGroup = 0;

    static ConferencePeer chat(qint32 id) { return {id, 0}; }
    static ConferencePeer anonymous(qint64 id) { return {0, id}; }
    // The peer a request names; null for any other kind.
    static ConferencePeer of(const tl::Ptr<tl::calls::conference::TLInputConferencePeer>& peer);

    bool isNull() const { return chatId == 0 && anonymousGroup == 0; }
    bool isAnonymous() const { return anonymousGroup != 0; }
    tl::Ptr<tl::calls::conference::TLConferencePeer> toTL() const;

    friend bool operator==(const ConferencePeer&, const ConferencePeer&) = default;
};

} // namespace cvd::devserver
