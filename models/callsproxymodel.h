#pragma once

#include "base/context/contextmember.h"

#include <QSortFilterProxyModel>

namespace cvd::calls {
class CallsController;
}

namespace cvd {

// The frame of the calls page's lists: filtered case-insensitively on the peer's name and
// ordered by the row's time (role 291), the later time as the lesser, so that equal times keep
// the source's order either way round. A context member to reach the context's calls controller.
class CallsProxyModel : public QSortFilterProxyModel, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int TimeRole = Qt::UserRole + 35;
    static constexpr int FilterRole = Qt::UserRole + 9;

    CallsProxyModel(base::Context* context, QObject* parent);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // Null once the context is gone.
    calls::CallsController* callsController() const;
};

} // namespace cvd
