#include "models/modeloverallsearchproxy.h"

#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modeloverallsearch.h"

namespace cvd {

ModelOverallSearchProxy::ModelOverallSearchProxy(base::Context* context, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(std::make_unique<ModelOverallSearch>(context))
{
    setSourceModel(m_source.get());
    setDynamicSortFilter(true);
    setSortRole(DialogsRoles::ComparatorRole);
    setFilterRole(DialogsRoles::FilterTextRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    sort(0, Qt::AscendingOrder);
}

// The source goes after the proxy has let go of it.
ModelOverallSearchProxy::~ModelOverallSearchProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    setSourceModel(nullptr);
}

void ModelOverallSearchProxy::setFilterText(const QString& text)
{
    if (text == m_filterText) {
        return;
    }
    m_filterText = text;
    m_source->search(text);
    invalidateFilter();
}

bool ModelOverallSearchProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (row.data(DialogsRoles::MessagesSectionRole).toBool() ||
        row.data(DialogsRoles::BusinessesSectionRole).toBool()) {
        return true;
    }
    if (row.data(DialogsRoles::PeopleSectionRole).toBool()) {
        return !row.data(DialogsRoles::HasChatRole).toBool();
    }
    if (row.data(DialogsRoles::BotsSectionRole).toBool()) {
        return true;
    }
    return row.data(DialogsRoles::HasChatRole).toBool() &&
           (m_filterText.isEmpty() ||
            row.data(DialogsRoles::FilterTextRole).toString().contains(m_filterText, Qt::CaseInsensitive));
}

bool ModelOverallSearchProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.data(DialogsRoles::ComparatorRole).value<DialogsComparator>() <
           right.data(DialogsRoles::ComparatorRole).value<DialogsComparator>();
}

} // namespace cvd
