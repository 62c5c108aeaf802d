/*
 * Holds an availability as a kind with an optional time range. The factories build it from TL
 * objects, and the label and colour are worked out from the stored fields at each call. There are
 * no setters: a change of state means assigning a new value.
 */
#pragma once

#include "tl/core/tlptr.h"

#include <QColor>
#include <QCoreApplication>
#include <QSharedPointer>
#include <QTime>

namespace tl::business {
class TLBusinessAvailability;
class TLBusinessCurrentAvailability;
} // namespace tl::business

namespace cvd::base {

// Whether a business is open, with the opening range when the server gives one (UTC times).
class CVBusinessAvailability
{
    Q_DECLARE_TR_FUNCTIONS(CVBusinessAvailability)

public:
    // Of the two factories, only fromAvailability() yields BySchedule and only
    // fromCurrentAvailability() sets a range.
    enum Kind
    {
        Undefined = 0,
        Available = 1,
        Unavailable = 2,
        Busy = 3,
        BySchedule = 4
    };

    CVBusinessAvailability() = default;
    // The kind is a plain number and is not checked; text() shows one outside the enum as
    // "Undefined".
    explicit CVBusinessAvailability(qint32 kind, const QTime& from = {}, const QTime& to = {})
        : m_kind(kind)
        , m_from(from)
        , m_to(to)
    {}

    static CVBusinessAvailability fromAvailability(const tl::Ptr<tl::business::TLBusinessAvailability>& a);
    static CVBusinessAvailability
    fromCurrentAvailability(const tl::Ptr<tl::business::TLBusinessCurrentAvailability>& a);
    tl::Ptr<tl::business::TLBusinessAvailability> toTL() const;

    qint32 kind() const { return m_kind; }
    const QTime& from() const { return m_from; }
    const QTime& to() const { return m_to; }
    QString text() const;
    QColor color() const;

private:
    qint32 m_kind = Undefined;
    QTime m_from;
    QTime m_to;
};

} // namespace cvd::base
