#pragma once

#include <QSortFilterProxyModel>

namespace cvd {

class ModelOrganizations;

// An organizations list or grid: own organizations filtered by name, found ones always shown,
// the search header shown only when asked; sorted by the organizations sort key.
class ModelProxyOganizations : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    ModelProxyOganizations(ModelOrganizations* source, bool showHeader, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool m_showHeader;
};

} // namespace cvd
