/*
 * Builds a meeting's menu once, from the state the meeting has at that moment, and runs the chosen
 * entry after the menu has closed. By then this object may be gone, so the actions hold copies and
 * not the object itself. Most hold the meeting's id and look it up on use; the link, title and
 * event text are copied up front. Actions that end a meeting or replace its link ask first and
 * look the meeting up once more after the answer.
 */
#include "gui/meetings/meetingactionsmenu.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/calendarexport.h"
#include "base/objects/cvchat.h"
#include "base/objects/scheduledmeeting.h"
#include "core/inlinecommands.h"
#include "gui/meetings/meetinginvitations.h"
#include "gui/meetings/meetingparticipantsdialog.h"
#include "gui/meetings/scanscheduledmeetingqrdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "platform/outlookmail.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

namespace cvd::gui {

namespace {

constexpr int MenuWidth = 220;

StyleColor warningColor()
{
    return StyleColor(252, 82, 29, 255);
}

void showMessage(const QString& text)
{
    UiFacade::instance()->showMessage(text, QString());
}

// A yes/no question in the overlay; the action runs on yes.
void confirm(MessageBox* box, std::function<void()> action)
{
    // UiFacade is the receiver because the menu and its MeetingActionsMenu are usually gone by the
    // time the question is answered.
    QObject::connect(box, &MessageBox::confirmed, UiFacade::instance(), std::move(action));
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

} // namespace

// The meeting must not be null here; popupMeetingActions checks that. Only its context, held
// weakly, and its id are kept.
MeetingActionsMenu::MeetingActionsMenu(base::meetings::ScheduledMeeting* meeting, QObject* parent)
    : QObject(parent)
    , m_context(meeting->context())
    , m_meetingId(quint64(meeting->id()))
    , m_menu(new ContextMenu(px(MenuWidth), StyleColor(Qt::white), StyleColor(Qt::black),
                             StyleFont(px(14), 0, 0), true))
{
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // Together with the delete on close this ends the object with its menu: closing deletes the
    // menu, and the menu's end schedules this object's.
    connect(m_menu, &QObject::destroyed, this, &QObject::deleteLater);

    // The meeting as it is when an entry is chosen; null once its context or the meeting is gone.
    auto current = [context = m_context, id = m_meetingId]() -> base::meetings::ScheduledMeeting* {
        return context != nullptr ? context->model()->scheduledMeeting(id) : nullptr;
    };
    // Entries act after the menu has closed.
    auto add = [this](const QString& text, IconSlot slot, const StyleColor& color,
                      std::function<void()> action) {
        ContextMenuAction* entry = m_menu->addAction(text, guiStyle().iconOrEmpty(slot), color);
        // The receiver is UiFacade and the call is queued, so the action neither runs inside the
        // menu's own event handling nor depends on this object still being there.
        connect(
            entry, &QAction::toggled, UiFacade::instance(),
            [action = std::move(action)](bool on) {
                // The signal also reports switching off, which must not run the action.
                if (on) {
                    action();
                }
            },
            Qt::QueuedConnection);
    };

    // Ownership is read once, when the menu is built, and decides which entries exist at all.
    const bool own = meeting->isOwn();
    // The flag alone is not enough: the entry also needs the chat object, and the action checks
    // for it again.
    if (meeting->hasChat() && meeting->chat() != nullptr) {
        add(tr("Open Meeting Chat"), IconSlot::MeetingOpenChat, StyleColor(), [current] {
            if (base::meetings::ScheduledMeeting* found = current()) {
                if (base::CVChat* chat = found->chat()) {
                    UiFacade::instance()->showPeerHistory(chat);
                }
            }
        });
    }
    // Shared by the two branches below that offer declining: an unanswered invitation, and an
    // answered one whose meeting has no chat yet.
    const auto decline = [current] {
        base::meetings::ScheduledMeeting* found = current();
        if (found == nullptr) {
            return;
        }
        auto* box = new MessageBox(tr("Are you sure want decline invitation to meeting \"%0\"?")
                                       .replace(QLatin1String("%0"), escapeCommands(found->title())),
                                   MessageBox::YesNo, false);
        // The question can stay open for a while, so the meeting is looked up anew instead of
        // using the pointer from before it.
        confirm(box, [current] {
            if (base::meetings::ScheduledMeeting* answered = current()) {
                answered->context()->callsController()->declineMeeting(answered);
            }
        });
    };
    // An unanswered invitation comes first, whether or not there is a chat. After that only a
    // meeting without a chat can be cancelled or declined; one with a chat gets neither entry.
    if (meeting->isPendingRequest()) {
        add(tr("Decline invitation"), IconSlot::MeetingCancel, warningColor(), decline);
    } else if (!meeting->hasChat()) {
        // Only its owner ends a meeting; an invitee leaves it by declining.
        if (own) {
            add(tr("Cancel meeting"), IconSlot::MeetingCancel, warningColor(), [current] {
                base::meetings::ScheduledMeeting* found = current();
                if (found == nullptr) {
                    return;
                }
                auto* box = new MessageBox(tr("Are you sure want to cancel meeting \"%0\"?")
                                               .replace(QLatin1String("%0"), escapeCommands(found->title())),
                                           MessageBox::YesNo, false);
                confirm(box, [current] {
                    if (base::meetings::ScheduledMeeting* cancelled = current()) {
                        cancelled->context()->callsController()->cancelMeeting(cancelled);
                    }
                });
            });
        } else {
            add(tr("Decline invitation"), IconSlot::MeetingCancel, warningColor(), decline);
        }
    }
    // What follows passes the invitation on or manages it, which is the owner's alone. An invitee
    // who has answered, with a chat flagged but no chat object, reaches this point with no entry,
    // and popupMeetingActions then shows nothing.
    if (!own) {
        return;
    }
    // The list of invitees is offered only until the meeting has a chat.
    if (!meeting->hasChat()) {
        add(tr("Show invitees"), IconSlot::MeetingAddToCalendar, StyleColor(), [current] {
            if (base::meetings::ScheduledMeeting* found = current()) {
                UiFacade::instance()->showDialog(new MeetingParticipantsDialog(found), OutsideClick::Closes,
                                                 OtherDialogs::Kept);
            }
        });
    }
    // The link is made now and copied into the action, so this entry works even if the meeting has
    // left the model by the time it is chosen.
    add(tr("Copy Invitation Link"), IconSlot::MeetingCopyInvitation, StyleColor(),
        [link = meetingJoinLink(meeting)] {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(link);
                showMessage(tr("Meeting invite link has been copied to clipboard"));
            }
        });
    add(tr("Share Link by Email"), IconSlot::MeetingShareEmail, StyleColor(), [current] {
        // A meeting that has gone comes in as null, which the call answers with false, so the user
        // gets the same message as for a mail that did not open.
        if (!shareMeetingInviteByEmail(current())) {
            showMessage(tr("Unable to share meeting link"));
        }
    });
    add(tr("Share by QR Code"), IconSlot::MeetingCopyInvitation, StyleColor(), [current] {
        if (base::meetings::ScheduledMeeting* found = current()) {
            UiFacade::instance()->showDialog(new ScanScheduledMeetingQrDialog(found), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        }
    });
    // The event text and title are taken now, so that the Outlook, export and calendar entries
    // need no lookup later.
    const QString event = meeting->toVEvent();
    const QString title = meeting->title();
    // Asked once for both entries that depend on Outlook; exporting to a file is offered without
    // it.
    const bool mail = platform::isOutlookAvailable();
    if (mail) {
        add(tr("Share Event by Outlook"), IconSlot::MeetingShareOutlook, StyleColor(), [event, title] {
            if (!base::calendar::mailEventFile(
                    QString(), tr("Meeting invitation (%0)").replace(QLatin1String("%0"), title),
                    tr("Invitation to a scheduled meeting"), event)) {
                showMessage(tr("Unable to share meeting event by email"));
            }
        });
    }
    add(tr("Export Meeting"), IconSlot::MeetingExport, StyleColor(), [event, title] {
        if (!base::calendar::exportEventFile(meetingExportName(title), event)) {
            showMessage(tr("Unable to export meeting"));
        }
    });
    if (mail) {
        add(tr("Add to Calendar"), IconSlot::MeetingAddToCalendar, StyleColor(), [event] {
            if (!base::calendar::openEventFile(event)) {
                showMessage(tr("Unable to add meeting event to calendar"));
            }
        });
    }
    add(tr("Revoke Link"), IconSlot::MeetingCancel, warningColor(), [current] {
        if (current() == nullptr) {
            return;
        }
        auto* box = new MessageBox(tr("Current link will be deactivated, and a new one will be generated"),
                                   tr("Revoke"), tr("Cancel"), false);
        // The new token is requested only after the yes, and only if the meeting can still be
        // found.
        confirm(box, [current] {
            if (base::meetings::ScheduledMeeting* found = current()) {
                found->context()->callsController()->updateInvitationToken(found);
            }
        });
    });
}

MeetingActionsMenu::~MeetingActionsMenu()
{
    // A menu never shown is no one else's.
    if (m_menu != nullptr && !m_menu->isVisible()) {
        // Cut first, so that deleting the menu does not schedule a deletion of this object while
        // it is already being destroyed. A visible menu is left to delete itself on closing; if
        // the menu went first, the pointer is null and nothing remains to be done.
        m_menu->disconnect(this);
        delete m_menu;
    }
}

bool MeetingActionsMenu::isEmpty() const
{
    return m_menu == nullptr || m_menu->isEmpty();
}

void MeetingActionsMenu::popup(const QPoint& globalPos)
{
    if (m_menu != nullptr) {
        // Goes through the static popup of ContextMenu with the guarded pointer, so a menu that
        // has already gone is skipped.
        ContextMenu::popup(m_menu, globalPos);
    }
}

void popupMeetingActions(base::meetings::ScheduledMeeting* meeting, QObject* parent)
{
    if (meeting == nullptr) {
        return;
    }
    auto* actions = new MeetingActionsMenu(meeting, parent);
    if (actions->isEmpty()) {
        // An empty menu is never shown and so never closes, which means nothing else would end
        // this object before its parent does.
        actions->deleteLater();
    } else {
        actions->popup(QCursor::pos());
    }
}

} // namespace cvd::gui
