/*
 * Builds the translated lines for scheduled events; an invalid QVariant stands for no text, so a
 * view shows nothing.
 */
#include "models/scheduledeventtexts.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"

#include <QDateTime>

namespace cvd {

qint64 ScheduledEventTexts::currentTime()
{
    return QDateTime::currentSecsSinceEpoch();
}

QVariant ScheduledEventTexts::countdown(qint64 startAt, qint64 now)
{
    const qint64 left = startAt - now;
    if (left <= 0) {
        return {};
    }
    // 60 seconds or less reads as a minute; above that the division rounds down, so 150 seconds
    // left give 2 mins.
    if (left <= 60) {
        return tr("Starts in a minute");
    }
    return tr("Starts in %0 mins").arg(left / 60);
}

QVariant ScheduledEventTexts::scheduledBy(const base::ContextModel* model, qint64 userId)
{
    // A null model ends like an unknown user, with an invalid result.
    const base::CVUser* user = model != nullptr ? model->user(userId) : nullptr;
    if (user == nullptr) {
        return {};
    }
    return tr("By %0").arg(user->displayName());
}

QVariant ScheduledEventTexts::host(const base::ContextModel* model, qint64 userId)
{
    const base::CVUser* user = model != nullptr ? model->user(userId) : nullptr;
    if (user == nullptr) {
        return {};
    }
    return tr("Host: %0").arg(user->isSelf() ? tr("me") : user->displayName());
}

} // namespace cvd
