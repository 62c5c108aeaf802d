#pragma once

#include <QSortFilterProxyModel>

namespace cvd::base {
class Context;
namespace meetings {
class ScheduledMeeting;
}
} // namespace cvd::base

namespace cvd {

// The invitees of a meeting for its participants dialog: the creator first, then those who
// accepted, declined, have not answered, and any other status, each group by name.
class ModelMeetingParticipantsSorted : public QSortFilterProxyModel
{
public:
    ModelMeetingParticipantsSorted(base::Context* context, base::meetings::ScheduledMeeting* meeting,
                                   QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace cvd
