#pragma once

#include "core/authkey.h"

namespace cvd::config {

// The authorization in use.
struct CurrentAuthKey
{
    static constexpr qint32 TemporaryKind = 3;

    base::AuthKeyPtr key = base::AuthKeyPtr::create();
    qint32 expiresAt = -1; // server seconds, -1 for none
    qint32 kind = 0;
};

} // namespace cvd::config
