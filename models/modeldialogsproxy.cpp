#include "models/modeldialogsproxy.h"

#include "base/objects/peerid.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modeldialogs.h"

namespace cvd {

namespace {

bool isBookmarks(const QModelIndex& index)
{
    return index.data(DialogsRoles::PeerKindRole).toInt() == base::PeerId::Bookmarks;
}

} // namespace

ModelDialogsProxy::ModelDialogsProxy(base::Context* context, qint32 category, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(std::make_unique<ModelDialogs>(context, category))
{
    setSourceModel(m_source.get());
    setDynamicSortFilter(true);
    setSortRole(DialogsRoles::ComparatorRole);
    setFilterRole(DialogsRoles::FilterTextRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    sort(0, Qt::AscendingOrder);
}

// The source goes after the proxy has let go of it.
ModelDialogsProxy::~ModelDialogsProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    setSourceModel(nullptr);
}

QModelIndex ModelDialogsProxy::sourceIndex(int row) const
{
    return m_source->index(row, 0, QModelIndex());
}

void ModelDialogsProxy::setChooserMode(bool chooserMode)
{
    m_chooserMode = chooserMode;
    invalidate();
}

bool ModelDialogsProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = m_source->index(sourceRow, 0, sourceParent);
    if (row.data(DialogsRoles::HasChatRole).toBool()) {
        return true;
    }
    return m_chooserMode && isBookmarks(row);
}

bool ModelDialogsProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_chooserMode) {
        const bool leftBookmarks = isBookmarks(left);
        const bool rightBookmarks = isBookmarks(right);
        if (leftBookmarks != rightBookmarks) {
            return leftBookmarks;
        }
    }
    return left.data(DialogsRoles::ComparatorRole).value<DialogsComparator>() <
           right.data(DialogsRoles::ComparatorRole).value<DialogsComparator>();
}

} // namespace cvd
