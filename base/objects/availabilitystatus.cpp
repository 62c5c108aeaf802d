/*
 * Converts a published availability between its protocol object and a kind plus expiry time, and
 * words it for display. Reading derives the kind from type, metadata and expiry; writing reverses
 * that, so both directions must agree on the backup marker.
 */
#include "base/objects/availabilitystatus.h"

#include "tl/generated/users_availability.h"

namespace cvd::base {

namespace {
// Written by toTL() and compared by fromTL(); changing it makes backup statuses already stored
// elsewhere read as ordinary availability.
const QString BackupMetadata = QStringLiteral("availableAsBackup");
}

AvailabilityStatus AvailabilityStatus::fromTL(const tl::users::availability::TL_availabilityStatus& status)
{
    return fromTL(status, QDateTime::currentSecsSinceEpoch());
}

AvailabilityStatus AvailabilityStatus::fromTL(const tl::users::availability::TL_availabilityStatus& status,
                                              qint64 nowUtc)
{
    AvailabilityStatus result;
    result.m_expiresAt = status.expiresAt.value;
    const auto* available = status.type ? status.type->asAvailabilityStatusTypeAvailable() : nullptr;
    // A missing type counts as unavailable, the same as any type other than the available one.
    if (available == nullptr) {
        result.m_kind = Unavailable;
    } else if (available->customMetadata.toQString() == BackupMetadata) {
        result.m_kind = AvailableAsBackup;
    } else if (result.m_expiresAt == 0 || result.m_expiresAt == 0x7FFFFFFF) {
        result.m_kind = Available;
    } else if (result.m_expiresAt > nowUtc) {
        result.m_kind = AvailableUntil;
    } else {
        result.m_kind = Undefined;
    }
    return result;
}

QString AvailabilityStatus::text() const
{
    switch (m_kind) {
    case Available:
        return tr("Available");
    case AvailableUntil:
        return tr("Available till ") + QDateTime::fromSecsSinceEpoch(m_expiresAt)
                                           .toLocalTime()
                                           .toString(QStringLiteral("h:mm dd.MM.yyyy"));
    case AvailableAsBackup:
        return tr("Available as backup");
    case Unavailable:
        return tr("Unavailable");
    default:
        return tr("Undefined");
    }
}

tl::Ptr<tl::users::availability::TL_availabilityStatus> AvailabilityStatus::toTL() const
{
    using namespace tl::users::availability;
    tl::Ptr<TLAvailabilityStatusType> type;
    switch (m_kind) {
    case Available:
    // Both kinds send the same type; only the expiry tells them apart when read back.
    case AvailableUntil:
        type = tl::Ptr<TL_availabilityStatusTypeAvailable>::create();
        break;
    case AvailableAsBackup: {
        auto backup = tl::Ptr<TL_availabilityStatusTypeAvailable>::create();
        backup->customMetadata = BackupMetadata;
        type = backup;
        break;
    }
    case Unavailable:
        type = tl::Ptr<TL_availabilityStatusTypeUnavailable>::create();
        break;
    default:
        // Undefined and unknown numbers give null, so callers must check before sending.
        return {};
    }
    auto status = tl::Ptr<TL_availabilityStatus>::create();
    status->type = type;
    status->expiresAt = m_expiresAt;
    return status;
}

} // namespace cvd::base
