#include "base/objects/userpresence.h"

#include "core/clock.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {
constexpr qint64 OnlineRefreshSlackMs = 1500;
// A QTimer interval is an int: refreshes are never longer than this.
constexpr qint64 MaxRefreshMs = 0x7FFFFFFF;
} // namespace

UserPresence::State UserPresence::state() const
{
    return state(Clock::instance().serverNow());
}

UserPresence::State UserPresence::state(qint32 now) const
{
    if (m_statusTime == 0) {
        return Unknown;
    }
    return m_statusTime >= now ? Online : Offline;
}

qint64 UserPresence::onlineRefreshMs(qint32 now) const
{
    if (state(now) != Online) {
        return 0;
    }
    const qint64 left = std::max<qint64>(qint64(m_statusTime) - now, 0);
    return std::min(left * 1000 + OnlineRefreshSlackMs, MaxRefreshMs);
}

QString UserPresence::text() const
{
    return text(Clock::instance().serverNow());
}

QString UserPresence::text(qint32 now) const
{
    switch (state(now)) {
    case Online:
        return tr("Online");
    case Offline:
        return lastSeenText(qint64(now) - m_statusTime);
    case Unknown:
        break;
    }
    return {};
}

QString lastSeenText(qint64 seconds)
{
    if (seconds >= 2592001) {
        return UserPresence::tr("last seen over a month ago");
    }
    if (seconds >= 172800) {
        return UserPresence::tr("last seen %0 days ago").arg(seconds / 86400);
    }
    if (seconds >= 86400) {
        return UserPresence::tr("last seen 1 day ago");
    }
    if (seconds >= 7200) {
        return UserPresence::tr("last seen %0 hours ago").arg(seconds / 3600);
    }
    if (seconds >= 3600) {
        return UserPresence::tr("last seen 1 hour ago");
    }
    if (seconds >= 120) {
        return UserPresence::tr("last seen %0 minutes ago").arg(seconds / 60);
    }
    if (seconds >= 60) {
        return UserPresence::tr("last seen 1 minute ago");
    }
    return QStringLiteral("last seen just now");
}

qint32 statusTimeOf(const tl::Ptr<tl::TLUserStatus>& status)
{
    if (status.isNull()) {
        return 0;
    }
    if (const auto* online = status->asUserStatusOnline()) {
        return online->expires.value;
    }
    if (const auto* offline = status->asUserStatusOffline()) {
        return offline->wasOnline.value;
    }
    return 0;
}

} // namespace cvd::base
