#pragma once

#include <QString>

namespace cvd::base {

// One signed-in session of the account, as the server lists it.
struct AuthSession
{
    qint64 authKeyId = 0;
    QString appTitle;
    QString deviceTitle;
    // Seconds since the epoch.
    qint32 authTime = 0;
    QString authLocation;
};

} // namespace cvd::base
