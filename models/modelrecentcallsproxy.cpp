/*
 * Puts the recent calls behind a sorting proxy and ties the view's paging to the calls controller.
 * A view asks canFetchMore first, and fetchMore then hands the request on.
 */
#include "models/modelrecentcallsproxy.h"

#include "base/calls/callscontroller.h"
#include "models/modelrecentcalls.h"

namespace cvd {

ModelRecentCallsProxy::ModelRecentCallsProxy(base::Context* context, QObject* parent)
    : CallsProxyModel(context, parent)
    , m_calls(new ModelRecentCalls(context, this))
{
    setSourceModel(m_calls);
    sort(0, Qt::AscendingOrder);
}

bool ModelRecentCallsProxy::canFetchMore(const QModelIndex& parent) const
{
    // The load state is held by the controller, so the source model is not asked; without a
    // controller there is nothing to fetch.
    const calls::CallsController* controller = callsController();
    return !parent.isValid() && controller != nullptr &&
           controller->recentCallsLoadState() == CallListLoadState::Open;
}

void ModelRecentCallsProxy::fetchMore(const QModelIndex& parent)
{
    if (calls::CallsController* controller = callsController(); controller != nullptr && !parent.isValid()) {
        controller->loadRecentCalls();
    }
}

} // namespace cvd
