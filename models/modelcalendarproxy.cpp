/*
 * Owns a calendar model and shows its rows by start time, without the cancelled ones and limited
 * to one day once a valid date is set. Filter and comparison read the source through its roles.
 */
#include "models/modelcalendarproxy.h"

#include "models/modelcalendar.h"

#include <QDateTime>

namespace cvd {

ModelCalendarProxy::ModelCalendarProxy(base::Context* context, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(std::make_unique<ModelCalendar>(context))
{
    setSourceModel(m_source.get());
    setDynamicSortFilter(true);
    setSortRole(ModelCalendar::StartRole);
    setFilterRole(ModelCalendar::NameRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Dynamic sorting needs a sort column; without this call the rows would stay in source order.
    sort(0, Qt::AscendingOrder);
}

ModelCalendarProxy::~ModelCalendarProxy()
{
    // A dying model's reset would reach listeners that are half destroyed themselves.
    blockSignals(true);
    // The source is a member and dies before the proxy base class, so the base lets go of it
    // first.
    setSourceModel(nullptr);
}

void ModelCalendarProxy::setDate(const QDate& date)
{
    m_date = date;
    invalidateFilter();
}

bool ModelCalendarProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = m_source->index(sourceRow, 0, sourceParent);
    if (row.data(ModelCalendar::CancelledRole).toBool()) {
        return false;
    }
    if (!m_date.isValid()) {
        return true;
    }
    // The start is turned into local time before its date is taken, so the day depends on the
    // system's time zone.
    return QDateTime::fromSecsSinceEpoch(row.data(ModelCalendar::StartRole).toLongLong()).date() == m_date;
}

bool ModelCalendarProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.data(ModelCalendar::StartRole).toLongLong() <
           right.data(ModelCalendar::StartRole).toLongLong();
}

} // namespace cvd
