#pragma once

#include "search/isearchable.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

// The business categories sorted and filtered by name, any letter case; the search field drives
// the filter, so a search asks nothing of a server.
class BusinessCategoriesProxyModel : public QSortFilterProxyModel, public search::ISearchable
{
    Q_OBJECT

public:
    explicit BusinessCategoriesProxyModel(QObject* parent);

    void search(const QString&) override {}
};

} // namespace cvd::gui
