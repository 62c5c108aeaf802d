#include "models/organizationscomparator.h"

namespace cvd {

bool operator<(const OrganizationsComparator& a, const OrganizationsComparator& b)
{
    if (a.remote != b.remote) {
        return !a.remote;
    }
    // The header precedes the results; two headers are equal, so the order stays strict.
    if (a.remote && (a.id == 0 || b.id == 0)) {
        return a.id == 0 && b.id != 0;
    }
    if (a.registrationState != b.registrationState) {
        return a.registrationState > b.registrationState;
    }
    if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive); byName != 0) {
        return byName < 0;
    }
    return a.id > b.id;
}

} // namespace cvd
