#pragma once

#include "base/calls/scheduledcalltype.h"
#include "models/callsproxymodel.h"

namespace cvd {

class ModelScheduledCalls;

// The scheduled calls of the calls page, earliest start first: either the planned calls or the
// invitations not yet answered, never the cancelled ones; the shown list loads on demand.
class ModelScheduledCallsProxy : public CallsProxyModel
{
    Q_OBJECT

public:
    explicit ModelScheduledCallsProxy(base::Context* context, QObject* parent = nullptr);

    base::ScheduledCallType mode() const { return m_mode; }
    void setMode(base::ScheduledCallType mode);

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    ModelScheduledCalls* calls() const { return m_calls; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    base::ScheduledCallType m_mode = base::ScheduledCallType::Calls;
    ModelScheduledCalls* m_calls;
};

} // namespace cvd
