#pragma once

#include "search/isearchable.h"

#include <QSortFilterProxyModel>

namespace cvd {

// The listed channels by title (case-sensitive, equal titles by id), filtered on the title by
// the page's filter string; its own search does nothing.
class ListedChannelsProxyModel : public QSortFilterProxyModel, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ListedChannelsProxyModel(QAbstractItemModel* source, QObject* parent = nullptr);

    void search(const QString&) override {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace cvd
