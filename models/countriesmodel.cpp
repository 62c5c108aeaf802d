#include "models/countriesmodel.h"

#include "models/countrytable.h"

namespace cvd {

CountriesModel* CountriesModel::instance()
{
    static CountriesModel model;
    return &model;
}

int CountriesModel::rowCount(const QModelIndex&) const
{
    return int(CountryTable.size());
}

QVariant CountriesModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || size_t(index.row()) >= CountryTable.size()) {
        return {};
    }
    const CountryRow& row = CountryTable[size_t(index.row())];
    switch (role) {
    // A screen reader reads a row by its country's name.
    case Qt::AccessibleTextRole:
    case CountryNameRole:
        return QString::fromUtf8(row.name);
    case CountryCodeRole:
        return QString::fromUtf8(row.code);
    case CallingCodeRole:
        return QString::fromUtf8(row.callingCode);
    default:
        return {};
    }
}

} // namespace cvd
