#pragma once

#include "base/objects/peerid.h"

namespace cvd::base {

// A message of one chat: the peer of its history and its 32-bit id.
struct MessageKey
{
    PeerId peer;
    qint32 id = 0;

    friend bool operator==(const MessageKey& a, const MessageKey& b)
    {
        return a.peer == b.peer && a.id == b.id;
    }
};

inline size_t qHash(const MessageKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.peer, key.id);
}

} // namespace cvd::base
