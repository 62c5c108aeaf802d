/*
 * Shows one of two lists drawn from the same scheduled calls, chosen by m_mode. The mode steers
 * both the filter and the paging, so the controller is asked about and told to load only the list
 * on show.
 */
#include "models/modelscheduledcallsproxy.h"

#include "base/calls/callscontroller.h"
#include "models/modelscheduledcalls.h"

namespace cvd {

ModelScheduledCallsProxy::ModelScheduledCallsProxy(base::Context* context, QObject* parent)
    : CallsProxyModel(context, parent)
    , m_calls(new ModelScheduledCalls(context, this))
{
    setSourceModel(m_calls);
    sort(0, Qt::DescendingOrder);
}

void ModelScheduledCallsProxy::setMode(base::ScheduledCallType mode)
{
    // The mode is set first, because filterAcceptsRow reads it as soon as the filter is rerun.
    m_mode = mode;
    invalidateFilter();
    // The reset makes views start over even when the new filter leaves the same rows.
    beginResetModel();
    endResetModel();
}

bool ModelScheduledCallsProxy::canFetchMore(const QModelIndex& parent) const
{
    const calls::CallsController* controller = callsController();
    return !parent.isValid() && controller != nullptr &&
           controller->scheduledCallsLoadState(m_mode) == CallListLoadState::Open;
}

void ModelScheduledCallsProxy::fetchMore(const QModelIndex& parent)
{
    if (calls::CallsController* controller = callsController(); controller != nullptr && !parent.isValid()) {
        controller->loadScheduledCalls(m_mode);
    }
}

bool ModelScheduledCallsProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (row.data(ModelScheduledCalls::CancelledRole).toBool()) {
        return false;
    }
    const bool pending = row.data(ModelScheduledCalls::PendingRequestRole).toBool();
    // Requests mode takes only pending calls and the other mode only the rest: a pending call in
    // Calls mode compares true with false and is dropped.
    if (pending != (m_mode == base::ScheduledCallType::Requests)) {
        return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

} // namespace cvd
