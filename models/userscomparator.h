#pragma once

#include <QMetaType>
#include <QString>

namespace cvd {

// The sort key of a users row. Local rows come first, the most recently online first (the
// signed-in user's status time is the largest); then the search header (rank -1) and the search
// results in the server's order (rank = position). Equal ranks go by name, ignoring case, then id.
struct UsersComparator
{
    qint64 id = 0;
    qint64 rank = 0;
    QString name;
    bool remote = false;

    friend bool operator<(const UsersComparator& a, const UsersComparator& b);
    friend bool operator==(const UsersComparator& a, const UsersComparator& b) = default;
};

} // namespace cvd

Q_DECLARE_METATYPE(cvd::UsersComparator)
