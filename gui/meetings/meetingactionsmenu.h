#pragma once

#include "gui/widgets/contextmenu.h"

#include <QObject>
#include <QPointer>

class QPoint;

namespace cvd::base {
class Context;
namespace meetings {
class ScheduledMeeting;
}
} // namespace cvd::base

namespace cvd::gui {

// The pop-up menu of one scheduled meeting: its chat, declining or cancelling, the invitees and the
// ways to pass the invitation on. It lives as long as its menu. The entries look the meeting up
// again when chosen, since the registry may have dropped it meanwhile.
class MeetingActionsMenu : public QObject
{
    Q_OBJECT

public:
    MeetingActionsMenu(base::meetings::ScheduledMeeting* meeting, QObject* parent);
    ~MeetingActionsMenu() override;

    // True once the menu is gone or when it holds no entry.
    bool isEmpty() const;
    void popup(const QPoint& globalPos);
    ContextMenu* menu() const { return m_menu; }

private:
    QPointer<base::Context> m_context;
    quint64 m_meetingId;
    QPointer<ContextMenu> m_menu;
};

// What the meetings lists do with a row's "more" button: the meeting's menu at the cursor, or
// nothing when it would be empty.
void popupMeetingActions(base::meetings::ScheduledMeeting* meeting, QObject* parent);

} // namespace cvd::gui
