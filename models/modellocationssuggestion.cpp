/*
 * Shows search results as a growing list: the searcher delivers pages through one callback, which
 * appends them, and empties the list through the other. Views draw further pages through
 * canFetchMore and fetchMore, which pass the request on to the searcher.
 */
#include "models/modellocationssuggestion.h"

namespace cvd {

ModelLocationsSuggestion::ModelLocationsSuggestion(base::Context* context, QObject* parent)
    : QAbstractListModel(parent)
    , m_searcher(
          context,
          [this](const QList<search::Location>& locations, bool hasMore) {
              onSearchResults(locations, hasMore);
          },
          [this] { onSearchReset(); })
{}

void ModelLocationsSuggestion::search(const QString& text)
{
    m_searcher.search(text);
}

int ModelLocationsSuggestion::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qint32(m_locations.size());
}

QVariant ModelLocationsSuggestion::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_locations.size()) {
        return {};
    }
    const search::Location& location = m_locations[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Both arguments go in at once, so a %2 inside a city name stays as it is.
        return QStringLiteral("%1, %2").arg(location.city, location.country);
    case CityRole:
        return location.city;
    case CountryRole:
        return location.country;
    default:
        return {};
    }
}

bool ModelLocationsSuggestion::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher.hasMore();
}

void ModelLocationsSuggestion::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) {
        m_searcher.loadMore();
    }
}

void ModelLocationsSuggestion::onSearchResults(const QList<search::Location>& locations, bool hasMore)
{
    if (!locations.isEmpty()) {
        // With 20 places shown, a page of 10 takes rows 20 to 29.
        const qint32 first = qint32(m_locations.size());
        beginInsertRows(QModelIndex(), first, first + qint32(locations.size()) - 1);
        m_locations.append(locations);
        endInsertRows();
    } else if (hasMore) {
        // A page without places inserts no rows, so nothing would prompt the view to ask again;
        // the next page is requested here until one has places or none is left.
        m_searcher.loadMore();
    }
}

void ModelLocationsSuggestion::onSearchReset()
{
    beginResetModel();
    m_locations.clear();
    endResetModel();
}

} // namespace cvd
