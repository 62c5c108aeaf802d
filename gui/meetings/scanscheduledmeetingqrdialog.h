#pragma once

#include "gui/dialogs/profile/scanqrcodedialog.h"

namespace cvd::base::meetings {
class ScheduledMeeting;
}

namespace cvd::gui {

// The QR code of a scheduled meeting's join link, kept current while open; it closes when the
// meeting is cancelled or loses its link.
class ScanScheduledMeetingQrDialog : public ScanQrCodeDialog
{
    Q_OBJECT

public:
    explicit ScanScheduledMeetingQrDialog(base::meetings::ScheduledMeeting* meeting);

    void onShown() override;
    void onScheduledMeetingUpdated(base::meetings::ScheduledMeeting* meeting) override;

private:
    quint64 m_meetingId;
};

} // namespace cvd::gui
