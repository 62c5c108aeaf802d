#pragma once

#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TLUserStatus;
}

namespace cvd::base {

// A user's status time in server seconds: online until it, or last seen at it; 0 unknown.
class UserPresence
{
    Q_DECLARE_TR_FUNCTIONS(UserPresence)

public:
    enum State
    {
        Unknown = 0,
        Online = 1,
        Offline = 2
    };

    qint32 statusTime() const { return m_statusTime; }
    void setStatusTime(qint32 time) { m_statusTime = time; }

    State state() const;
    State state(qint32 now) const;
    QString text() const;
    QString text(qint32 now) const;
    // When a status line that tells this presence is due again: a little after an online status
    // runs out; 0 when it is not online.
    qint64 onlineRefreshMs(qint32 now) const;

private:
    qint32 m_statusTime = 0;
};

// "last seen ..." for a number of seconds (at least 1).
QString lastSeenText(qint64 seconds);

// The status time a schema status carries: expires of online, wasOnline of offline, else 0.
qint32 statusTimeOf(const tl::Ptr<tl::TLUserStatus>& status);

} // namespace cvd::base
