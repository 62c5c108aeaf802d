#pragma once

#include "models/basemeetingsmodel.h"

namespace cvd {

// Every meeting the context knows, growing as the registry announces new ones.
class ModelMeetings : public BaseMeetingsModel
{
    Q_OBJECT

public:
    explicit ModelMeetings(base::Context* context, QObject* parent = nullptr);

    void setMeetings(const QList<base::meetings::ScheduledMeeting*>& meetings);

    void onScheduledMeetingAdded(base::meetings::ScheduledMeeting* meeting) override;
};

} // namespace cvd
