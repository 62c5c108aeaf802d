#pragma once

#include <QSortFilterProxyModel>

namespace cvd::base {
class CVUser;
}

namespace cvd {

// The common frame of the users proxies: sorted by the users sort key, filtered
// case-insensitively on the filter text, re-sorted and re-filtered as the rows change.
class UsersProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit UsersProxyModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // The user of a source row, or null.
    const base::CVUser* sourceUser(int sourceRow, const QModelIndex& sourceParent) const;
    // The row belongs to the server's search results (or is their header).
    bool isGlobalSearchRow(int sourceRow, const QModelIndex& sourceParent) const;
    // The rows a people chooser offers: the server's search rows, and the contacts and public
    // contacts that the filter text matches.
    bool isOfferedPerson(int sourceRow, const QModelIndex& sourceParent) const;
};

} // namespace cvd
