/*
 * Fills the meetings model with a whole list at once, then adds the meetings the registry
 * announces one by one.
 */
#include "models/modelmeetings.h"

namespace cvd {

ModelMeetings::ModelMeetings(base::Context* context, QObject* parent)
    : BaseMeetingsModel(context, parent)
{}

void ModelMeetings::setMeetings(const QList<base::meetings::ScheduledMeeting*>& meetings)
{
    resetMeetings(meetings);
}

void ModelMeetings::onScheduledMeetingAdded(base::meetings::ScheduledMeeting* meeting)
{
    addMeeting(meeting);
}

} // namespace cvd
