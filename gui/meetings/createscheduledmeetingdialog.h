#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelContacts;
}

namespace cvd::gui {

class Checkbox;
class ConferenceCallParamsWidget;
class DateTimeInput;
class LineInput;
class UsersList;

// Schedules a meeting in three steps: its topic, host, start and whether guests may join; its
// call's preferences; its participants. The new meeting is registered and offered for sharing.
class CreateScheduledMeetingDialog : public ContextDialog
{
    Q_OBJECT

public:
    enum Step
    {
        DetailsStep = 0,
        CallStep = 1,
        ParticipantsStep = 2,
    };

    explicit CreateScheduledMeetingDialog(base::Context* context);
    ~CreateScheduledMeetingDialog() override;

    int step() const { return m_step; }
    void setStep(int step);
    // The chosen start in seconds since the epoch, read as local time.
    qint64 startTime() const;
    // True for a start more than five seconds ahead; otherwise says what is wrong and marks it.
    bool checkStartTime();

    LineInput* topicInput() const { return m_topic; }
    LineInput* hostInput() const { return m_host; }
    DateTimeInput* dateInput() const { return m_date; }
    DateTimeInput* timeInput() const { return m_time; }
    Checkbox* guestsBox() const { return m_guests; }
    ConferenceCallParamsWidget* callSettings() const { return m_callSettings; }
    UsersList* participants() const { return m_participants; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void send();
    void updateParticipantsTitle();

    int m_step = DetailsStep;
    ModelContacts* m_contacts;
    LineInput* m_host;
    LineInput* m_topic;
    DateTimeInput* m_date;
    DateTimeInput* m_time;
    Checkbox* m_guests;
    ConferenceCallParamsWidget* m_callSettings;
    UsersList* m_participants;
};

} // namespace cvd::gui
