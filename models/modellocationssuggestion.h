#pragma once

#include "search/isearchable.h"
#include "search/locationsearcher.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The places the server suggests for a location being typed, page by page, shown as
// "city, country".
class ModelLocationsSuggestion : public QAbstractListModel, public search::ISearchable
{
    Q_OBJECT

public:
    // Shared with the views that show the suggestions; the display role gives the whole text.
    enum Role
    {
        CityRole = Qt::UserRole,
        CountryRole = Qt::UserRole + 1,
    };

    ModelLocationsSuggestion(base::Context* context, QObject* parent = nullptr);

    void search(const QString& text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    search::LocationSearcher& searcher() { return m_searcher; }

private:
    void onSearchResults(const QList<search::Location>& locations, bool hasMore);
    void onSearchReset();

    search::LocationSearcher m_searcher;
    QList<search::Location> m_locations;
};

} // namespace cvd
