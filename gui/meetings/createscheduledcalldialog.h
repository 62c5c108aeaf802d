#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class DateTimeInput;
class LineInput;

// Schedules a call with a peer: a title and a start at least a few seconds ahead.
class CreateScheduledCallDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit CreateScheduledCallDialog(base::CVPeerData* peer);
    ~CreateScheduledCallDialog() override;

    base::CVPeerData* peer() const { return m_peer; }
    LineInput* titleInput() const { return m_title; }
    DateTimeInput* dateInput() const { return m_date; }
    DateTimeInput* timeInput() const { return m_time; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    base::CVPeerData* m_peer;
    int m_avatarSize;
    LineInput* m_title;
    DateTimeInput* m_date;
    DateTimeInput* m_time;
};

} // namespace cvd::gui
