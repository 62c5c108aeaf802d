#pragma once

#include <QDate>
#include <QSortFilterProxyModel>

#include <memory>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelCalendar;

// The events of one local day that are not cancelled, earliest first; every day's while no
// day is set.
class ModelCalendarProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModelCalendarProxy(base::Context* context, QObject* parent = nullptr);
    ~ModelCalendarProxy() override;

    ModelCalendar* source() const { return m_source.get(); }
    QDate date() const { return m_date; }
    void setDate(const QDate& date);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QDate m_date;
    std::unique_ptr<ModelCalendar> m_source;
};

} // namespace cvd
