/*
 * Filters a meetings model down to one tab and optionally one day, and orders the rest by start
 * time. The proxy owns the source, fills it from the registry on creation and reaches the context
 * through it. The type decides which rows pass, which way they are sorted and which list fetchMore
 * loads.
 */
#include "models/modelmeetingsproxy.h"

#include "base/calls/callscontroller.h"
#include "base/calls/scheduledmeetingtype.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "models/modelmeetings.h"

#include <QDateTime>

namespace cvd {

ModelMeetingsProxy::ModelMeetingsProxy(base::Context* context, int type, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_type(type)
    , m_source(std::make_unique<ModelMeetings>(context))
{
    if (context != nullptr) {
        m_source->setMeetings(context->model()->scheduledMeetings());
    }
    setSourceModel(m_source.get());
    setDynamicSortFilter(true);
    setSortRole(BaseMeetingsModel::StartRole);
    setFilterRole(BaseMeetingsModel::TitleRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    sort(0, Qt::AscendingOrder);
}

ModelMeetingsProxy::~ModelMeetingsProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    // The source is a member and dies before the base class part, so the proxy lets go of it
    // first.
    setSourceModel(nullptr);
}

void ModelMeetingsProxy::setType(int type)
{
    m_type = type;
    invalidateFilter();
    // The direction of lessThan depends on the type too; after the reset the rows are mapped and
    // sorted anew.
    beginResetModel();
    endResetModel();
}

void ModelMeetingsProxy::setDate(const QDate& date)
{
    m_date = date;
    invalidateFilter();
}

bool ModelMeetingsProxy::canFetchMore(const QModelIndex& parent) const
{
    const base::Context* context = m_source->context();
    const calls::CallsController* calls = context != nullptr ? context->callsController() : nullptr;
    // The type number is cast as it is, so Type and ScheduledMeetingType must be numbered alike.
    return !parent.isValid() && calls != nullptr && !context->isTemporary() &&
           calls->meetingsLoadState(base::ScheduledMeetingType(m_type)) == CallListLoadState::Open;
}

void ModelMeetingsProxy::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        m_source->context()->callsController()->loadMeetings(base::ScheduledMeetingType(m_type));
    }
}

bool ModelMeetingsProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = m_source->index(sourceRow, 0, sourceParent);
    if (row.data(BaseMeetingsModel::CancelledRole).toBool()) {
        return false;
    }
    // A pending request outranks the chat test: such a meeting is on the invitations tab alone,
    // even if it has a chat. Otherwise a chat means previous and no chat means upcoming, so a
    // meeting falls on one tab at most.
    if (row.data(BaseMeetingsModel::PendingRequestRole).toBool()) {
        if (m_type != Invitations) {
            return false;
        }
    } else if (row.data(BaseMeetingsModel::HasChatRole).toBool() ? m_type != Previous : m_type != Upcoming) {
        return false;
    }
    if (!m_date.isValid()) {
        return true;
    }
    // Only the local start day counts: a meeting from 23:30 to 00:30 shows under the first day
    // alone.
    return QDateTime::fromSecsSinceEpoch(row.data(BaseMeetingsModel::StartRole).toLongLong()).date() ==
           m_date;
}

bool ModelMeetingsProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const qint64 leftStart = left.data(BaseMeetingsModel::StartRole).toLongLong();
    const qint64 rightStart = right.data(BaseMeetingsModel::StartRole).toLongLong();
    return m_type == Previous ? leftStart > rightStart : leftStart < rightStart;
}

} // namespace cvd
