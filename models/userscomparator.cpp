/*
 * Compares two keys field by field; the first difference decides.
 */
#include "models/userscomparator.h"

namespace cvd {

bool operator<(const UsersComparator& a, const UsersComparator& b)
{
    if (a.remote != b.remote) {
        return !a.remote;
    }
    if (a.rank != b.rank) {
        // Local ranks 500 and 300 put 500 first; remote ranks run -1, 0, 1.
        return a.remote ? a.rank < b.rank : a.rank > b.rank;
    }
    if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive); byName != 0) {
        return byName < 0;
    }
    return a.id < b.id;
}

} // namespace cvd
