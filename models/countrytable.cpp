#include "models/countrytable.h"

#include <QHash>

namespace cvd {

namespace {

const QHash<QString, const CountryRow*>& callingCodeIndex()
{
    // Built once on first use; a code shared by several rows keeps the last of them.
    static const QHash<QString, const CountryRow*> index = [] {
        QHash<QString, const CountryRow*> built;
        built.reserve(qsizetype(CountryTable.size()));
        for (const CountryRow& row : CountryTable) {
            built.insert(QString::fromUtf8(row.callingCode), &row);
        }
        return built;
    }();
    return index;
}

} // namespace

const CountryRow* findCountryByCallingCode(const QString& callingCode)
{
    return callingCodeIndex().value(callingCode, nullptr);
}

bool isCountryCallingCode(const QString& digits)
{
    return callingCodeIndex().contains(digits);
}

bool isCallingCodePrefix(const QString& digits)
{
    for (const CountryRow& row : CountryTable) {
        const QLatin1String code(row.callingCode);
        if (code.size() > digits.size() && code.startsWith(digits)) {
            return true;
        }
    }
    return false;
}

void splitPhoneNumber(const QString& number, QString& code, QString& rest)
{
    for (qsizetype n = qMin<qsizetype>(number.size(), 4); n >= 1; --n) {
        const QString head = number.left(n);
        if (n == 1 || isCountryCallingCode(head)) {
            code = head;
            rest = number.mid(n);
            return;
        }
    }
}

} // namespace cvd
