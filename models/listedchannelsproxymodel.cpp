#include "models/listedchannelsproxymodel.h"

#include "models/modellistedchannels.h"

namespace cvd {

ListedChannelsProxyModel::ListedChannelsProxyModel(QAbstractItemModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(source);
    setDynamicSortFilter(true);
    setSortRole(ModelListedChannels::TitleRole);
    setFilterRole(ModelListedChannels::TitleRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    sort(0, Qt::AscendingOrder);
}

bool ListedChannelsProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString leftTitle = left.data(ModelListedChannels::TitleRole).toString();
    const QString rightTitle = right.data(ModelListedChannels::TitleRole).toString();
    if (leftTitle == rightTitle) {
        return left.data(ModelListedChannels::ChannelIdRole).toLongLong() <
               right.data(ModelListedChannels::ChannelIdRole).toLongLong();
    }
    return leftTitle < rightTitle;
}

} // namespace cvd
