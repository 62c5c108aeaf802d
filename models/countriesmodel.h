#pragma once

#include <QAbstractListModel>

namespace cvd {

// The built-in countries as a list for the country picker: name, two-letter code and calling
// code in roles of their own (no display role).
class CountriesModel : public QAbstractListModel
{
public:
    enum Role
    {
        CountryNameRole = Qt::UserRole + 1,
        CountryCodeRole,
        CallingCodeRole,
    };

    static CountriesModel* instance();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CountriesModel() = default;
};

} // namespace cvd
