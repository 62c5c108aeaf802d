#pragma once

#include <QMetaType>
#include <QString>

namespace cvd {

// The sort key of an organizations row. The account's own organizations come first, then the
// search header (id 0) and the organizations found; within each part the higher registration
// state first (registered, invited, open, not allowed), then by name ignoring case, its runs of
// digits compared as numbers, then the higher id first.
struct OrganizationsComparator
{
    qint32 id = 0;
    QString name;
    qint32 registrationState = 0;
    bool remote = false;

    friend bool operator<(const OrganizationsComparator& a, const OrganizationsComparator& b);
    friend bool operator==(const OrganizationsComparator& a, const OrganizationsComparator& b) = default;
};

} // namespace cvd

Q_DECLARE_METATYPE(cvd::OrganizationsComparator)
