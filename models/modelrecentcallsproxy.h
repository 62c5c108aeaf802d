#pragma once

#include "models/callsproxymodel.h"

namespace cvd {

class ModelRecentCalls;

// The recent calls of the calls page, newest first, with older pages asked of the server.
class ModelRecentCallsProxy : public CallsProxyModel
{
    Q_OBJECT

public:
    explicit ModelRecentCallsProxy(base::Context* context, QObject* parent = nullptr);

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    ModelRecentCalls* calls() const { return m_calls; }

private:
    ModelRecentCalls* m_calls;
};

} // namespace cvd
