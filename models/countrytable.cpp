#include "models/countrytable.h"

#include <QFile>
#include <QHash>

namespace cvd {

namespace {

QList<CountryRow> readRows()
{
    QList<CountryRow> rows;
    QFile file(QStringLiteral(":/models/countries.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return rows;
    }
    const QString content = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(content).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#')) {
            continue;
        }
        const qsizetype first = line.indexOf(u' ');
        const qsizetype second = line.indexOf(u' ', first + 1);
        if (first < 0 || second < 0) {
            continue;
        }
        rows.append({line.mid(second + 1).toString(), line.left(first).toString(),
                     line.mid(first + 1, second - first - 1).toString()});
    }
    return rows;
}

const QHash<QString, const CountryRow*>& callingCodeIndex()
{
    static const QHash<QString, const CountryRow*> index = [] {
        QHash<QString, const CountryRow*> built;
        built.reserve(countryRows().size());
        for (const CountryRow& row : countryRows()) {
            built.insert(row.callingCode, &row);
        }
        return built;
    }();
    return index;
}

} // namespace

const QList<CountryRow>& countryRows()
{
    static const QList<CountryRow> rows = readRows();
    return rows;
}

const CountryRow* findCountryByCallingCode(const QString& callingCode)
{
    return callingCodeIndex().value(callingCode, nullptr);
}

bool isCountryCallingCode(const QString& digits)
{
    return callingCodeIndex().contains(digits);
}

} // namespace cvd
