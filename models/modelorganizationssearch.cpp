/*
 * Adds server results below the account's own organizations. A search text goes to the searcher,
 * whose pages return through onSearchResults() and whose reset callback empties m_results. Result
 * rows are placed relative to ownCount(), so they shift by themselves when the account gains or
 * loses an organization.
 */
#include "models/modelorganizationssearch.h"

#include "base/objects/cvorganization.h"
#include "models/organizationscomparator.h"
#include "models/searchheaders.h"

namespace cvd {

// The base constructor adds the own rows before m_results and m_searcher exist. That works because
// it counts with ownCount() and not with rowCount().
ModelOrganizationsSearch::ModelOrganizationsSearch(base::PersistentAccount* account, QObject* parent)
    : ModelOrganizations(account, parent)
    , m_searcher([this](const QList<QSharedPointer<base::CVOrganization>>& organizations,
                        bool hasMore) { onSearchResults(organizations, hasMore); },
                 [this] { onSearchReset(); })
{}

void ModelOrganizationsSearch::search(const QString& text)
{
    m_searcher.search(text);
}

int ModelOrganizationsSearch::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    // The extra row is the header, which exists only while there are results.
    return ownCount() + (m_results.isEmpty() ? 0 : qint32(m_results.size()) + 1);
}

QVariant ModelOrganizationsSearch::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const qint32 own = ownCount();
    if (index.row() < own) {
        return ownData(index.row(), role);
    }
    if (index.row() == own) {
        switch (role) {
        case SortRole:
            // The header carries the same remote flag as the results below it.
            return QVariant::fromValue(OrganizationsComparator{0, QString(), 0, true});
        case SearchHeaderRole:
        case SearchRole:
            return true;
        case Qt::AccessibleTextRole:
            return globalSearchResultHeader();
        default:
            return {};
        }
    }
    if (role == UnreadTotalRole) {
        return {};
    }
    // Skips the own rows and the header: with 4 own rows, row 5 is result 0.
    return organizationData(*m_results[index.row() - own - 1], true, role);
}

Qt::ItemFlags ModelOrganizationsSearch::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = ModelOrganizations::flags(index);
    if (index.isValid() && !m_results.isEmpty() && index.row() == ownCount()) {
        result &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return result;
}

bool ModelOrganizationsSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher.hasMore();
}

void ModelOrganizationsSearch::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) {
        m_searcher.loadMore();
    }
}

// Also reached through the base class when the account is destroyed. The searcher is reset first
// so that row changes made by its callback do not fall inside the base's model reset.
void ModelOrganizationsSearch::clear()
{
    m_searcher.reset();
    ModelOrganizations::clear();
}

void ModelOrganizationsSearch::onSearchResults(
    const QList<QSharedPointer<base::CVOrganization>>& organizations, bool hasMore)
{
    if (organizations.isEmpty()) {
        // An empty page adds no rows, so the next one is requested here without waiting for the
        // view.
        if (hasMore) {
            m_searcher.loadMore();
        }
        return;
    }
    const qint32 own = ownCount();
    const qint32 found = qint32(organizations.size());
    // The first page brings the header along. With 4 own rows and 3 found, rows 4 to 7 are
    // inserted; 2 more found later become rows 8 and 9.
    const qint32 first = m_results.isEmpty() ? own : own + qint32(m_results.size()) + 1;
    const qint32 last = m_results.isEmpty() ? own + found : first + found - 1;
    beginInsertRows(QModelIndex(), first, last);
    m_results.append(organizations);
    endInsertRows();
}

void ModelOrganizationsSearch::onSearchReset()
{
    beginResetModel();
    m_results.clear();
    endResetModel();
}

} // namespace cvd
