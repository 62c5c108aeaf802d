#include "gui/text/urlsets.h"

#include "core/digest.h"
#include "gui/text/urlsetdata.h"

#include <QtEndian>

namespace cvd {

namespace {

bool setsBuilt = false;

QSet<quint32>& schemes()
{
    static QSet<quint32> set;
    return set;
}

QSet<quint32>& domains()
{
    static QSet<quint32> set;
    return set;
}

} // namespace

void initUrlSets()
{
    if (setsBuilt) {
        return;
    }
    for (qsizetype i = 0; i < urlsetdata::SchemeValuesCount; ++i) {
        schemes().insert(urlsetdata::SchemeValues[i]);
    }
    for (qsizetype i = 0; i < urlsetdata::TopLevelDomainValuesCount; ++i) {
        domains().insert(urlsetdata::TopLevelDomainValues[i]);
    }
    setsBuilt = true;
}

const QSet<quint32>& urlSchemeSet()
{
    return schemes();
}

const QSet<quint32>& topLevelDomainSet()
{
    return domains();
}

void addTopLevelDomain(const QString& name)
{
    domains().insert(urlNameValue(name));
}

quint32 urlNameValue(const QString& name)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        return crc32(name.utf16(), static_cast<qint32>(name.size() * 2));
    } else {
        QList<quint16> units(name.size());
        for (qsizetype i = 0; i < name.size(); ++i) {
            units[i] = qToLittleEndian(name.at(i).unicode());
        }
        return crc32(units.constData(), static_cast<qint32>(units.size() * 2));
    }
}

bool isKnownUrlScheme(const QString& name)
{
    return schemes().contains(urlNameValue(name.toLower()));
}

bool isKnownTopLevelDomain(const QString& name)
{
    return domains().contains(urlNameValue(name.toLower()));
}

} // namespace cvd
