#pragma once

#include <QList>
#include <QString>

namespace cvd {

// One country of the built-in table: its common English name, ISO 3166-1 two-letter code and
// calling code as digits without a plus sign.
struct CountryRow
{
    QString name;
    QString code;
    QString callingCode;
};

// The rows of the table in table order, read from the program's resources on first use.
const QList<CountryRow>& countryRows();
// The row of a calling code (the last of the rows that share it), or null when none has it.
const CountryRow* findCountryByCallingCode(const QString& callingCode);
bool isCountryCallingCode(const QString& digits);

} // namespace cvd
