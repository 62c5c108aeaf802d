#pragma once

#include <QSet>
#include <QString>

namespace cvd {

// The schemes and top-level domains the entity finder accepts, kept as the CRC-32 values of the
// names' UTF-16 code units (little-endian bytes). GUI thread only.

// Fills both sets on the first call; later calls do nothing.
void initUrlSets();
const QSet<quint32>& urlSchemeSet();
const QSet<quint32>& topLevelDomainSet();
void addTopLevelDomain(const QString& name);

// The CRC-32 of the name's UTF-16 code units, as the sets hold it.
quint32 urlNameValue(const QString& name);
// Lower-cases the name and looks its value up.
bool isKnownUrlScheme(const QString& name);
bool isKnownTopLevelDomain(const QString& name);

} // namespace cvd
