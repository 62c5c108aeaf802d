#pragma once

#include <QCoreApplication>
#include <QVariant>

#include <functional>

namespace cvd::base {
class ContextModel;
}

namespace cvd {

// The texts the meeting and calendar rows share.
class ScheduledEventTexts
{
    Q_DECLARE_TR_FUNCTIONS(ScheduledEventTexts)

public:
    // Seconds since the epoch, UTC; tests stop the time.
    using Now = std::function<qint64()>;
    static qint64 currentTime();

    // "Starts in a minute" or "Starts in N mins" before the start; invalid from the start on.
    static QVariant countdown(qint64 startAt, qint64 now);
    // "By <name>" of the user who scheduled the event; invalid while the registry lacks the user.
    static QVariant scheduledBy(const base::ContextModel* model, qint64 userId);
    // "Host: <name>", "Host: me" for the own user; invalid while the registry lacks the user.
    static QVariant host(const base::ContextModel* model, qint64 userId);
};

} // namespace cvd
