#pragma once

#include <QString>

#include <array>

namespace cvd {

// One country of the built-in table: its common English name (UTF-8), ISO 3166-1 two-letter code
// and calling code as digits without a plus sign.
struct CountryRow
{
    const char* name;
    const char* code;
    const char* callingCode;
};

// The rows in table order, generated from countries.txt at build time.
extern const std::array<CountryRow, 241> CountryTable;

// The row of a calling code (the last of the rows that share it), or null when none has it.
const CountryRow* findCountryByCallingCode(const QString& callingCode);
bool isCountryCallingCode(const QString& digits);
// Whether a known calling code longer than the digits begins with them ("1" for "1264").
bool isCallingCodePrefix(const QString& digits);
// Splits off the longest known calling code of up to 4 digits, else the first digit; an empty
// number leaves both outputs as they were.
void splitPhoneNumber(const QString& number, QString& code, QString& rest);

} // namespace cvd
