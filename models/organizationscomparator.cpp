#include "models/organizationscomparator.h"

namespace cvd {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Names ignoring case, a run of digits by its number, so that "Room 2" comes before "Room 10".
int compareNames(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            while (i < a.size() && a[i] == QLatin1Char('0')) {
                ++i;
            }
            while (j < b.size() && b[j] == QLatin1Char('0')) {
                ++j;
            }
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isAsciiDigit(b[endB])) {
                ++endB;
            }
            // Without leading zeros the longer run is the greater number.
            if (endA - i != endB - j) {
                return endA - i < endB - j ? -1 : 1;
            }
            if (const int digits =
                    QStringView(a).sliced(i, endA - i).compare(QStringView(b).sliced(j, endB - j));
                digits != 0) {
                return digits;
            }
            i = endA;
            j = endB;
            continue;
        }
        const char16_t left = a[i].toCaseFolded().unicode();
        const char16_t right = b[j].toCaseFolded().unicode();
        if (left != right) {
            return left < right ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

} // namespace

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
    if (const int byName = compareNames(a.name, b.name); byName != 0) {
        return byName < 0;
    }
    return a.id > b.id;
}

} // namespace cvd
