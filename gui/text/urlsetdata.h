#pragma once

#include <QtGlobal>

// The CRC-32 values of the URL schemes and top-level domains, and the schemes' names, generated at
// build time from urlschemes.txt and topleveldomains.txt by tools/urlsetgen.
namespace cvd::urlsetdata {

extern const quint32 SchemeValues[];
extern const qsizetype SchemeValuesCount;
extern const char* const SchemeNames[];
extern const qsizetype SchemeNamesCount;
extern const quint32 TopLevelDomainValues[];
extern const qsizetype TopLevelDomainValuesCount;

} // namespace cvd::urlsetdata
