/*
 * Holds an availability as a small value: a kind, and an expiry in seconds since the epoch. The
 * two are stored independently, and only fromTL() derives one from the other.
 */
#pragma once

#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>

namespace tl::users::availability {
class TL_availabilityStatus;
}

namespace cvd::base {

// The availability a user with a business profile publishes.
class AvailabilityStatus
{
    Q_DECLARE_TR_FUNCTIONS(AvailabilityStatus)

public:
    enum Kind
    {
        Undefined = -1,
        Available = 0,
        AvailableUntil = 1,
        AvailableAsBackup = 2,
        Unavailable = 3
    };

    AvailabilityStatus() = default;
    // The number is taken unchecked; one outside Kind reads as undefined in text() and toTL().
    explicit AvailabilityStatus(qint32 kind)
        : m_kind(kind)
    {}

    static AvailabilityStatus fromTL(const tl::users::availability::TL_availabilityStatus& status);
    static AvailabilityStatus fromTL(const tl::users::availability::TL_availabilityStatus& status,
                                     qint64 nowUtc);

    qint32 kind() const { return m_kind; }
    qint32 expiresAt() const { return m_expiresAt; }
    // Leaves the kind alone: an Available status given an expiry still reads "Available" here,
    // though a receiver would derive AvailableUntil from it before that time.
    void setExpiresAt(const QDateTime& time) { m_expiresAt = qint32(time.toSecsSinceEpoch()); }

    QString text() const;
    // Null for a kind that cannot be sent.
    tl::Ptr<tl::users::availability::TL_availabilityStatus> toTL() const;

private:
    qint32 m_kind = Undefined;
    // The default means no end.
    qint32 m_expiresAt = 0x7FFFFFFF;
};

} // namespace cvd::base
