#pragma once

#include <QDate>
#include <QSortFilterProxyModel>

#include <memory>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelMeetings;

// One tab of the meetings page: 0 the invitations, 1 the upcoming meetings (next first), 2 the
// previous ones, which have a chat (latest first); cancelled meetings on none. With a date set,
// only the meetings that start on that local day. More meetings of the tab are paged in from the
// server while the calls controller has not loaded them all.
class ModelMeetingsProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum Type
    {
        Invitations = 0,
        Upcoming = 1,
        Previous = 2,
    };

    ModelMeetingsProxy(base::Context* context, int type, QObject* parent = nullptr);
    ~ModelMeetingsProxy() override;

    ModelMeetings* source() const { return m_source.get(); }
    int type() const { return m_type; }
    void setType(int type);
    QDate date() const { return m_date; }
    void setDate(const QDate& date);

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int m_type;
    QDate m_date;
    std::unique_ptr<ModelMeetings> m_source;
};

} // namespace cvd
