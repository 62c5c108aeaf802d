// The scheduled call, meeting and call kinds of UserUpdatesHandler: requests with their
// notifications, answers, cancellations, reminders, starts and expiries, calls answered on
// another device and new recent calls.

#include "base/calls/callscontroller.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/eventnotification.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/updates/userupdateshandler.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QCoreApplication>
#include <QDateTime>

namespace cvd::base {

namespace {

// Keeps the registry's scheduled calls and meetings in step with the server and tells the user
// when someone else requests or cancels one. A request adds the object and shows a notification
// with Accept and Reject, whose callback carries only the organization and the key, finds the
// object again and passes the answer to the calls controller. Later updates look the object up to
// clear its request flag, close it or change its details. A started meeting also gets its chat,
// which is then joined or opened, and a call answered elsewhere stops ringing here.
enum NotificationCode
{
    // The values the notification's callback receives: the notification itself activated, then its
    // first and second button, Accept and Reject in the requests below. Any other code falls to
    // the default branch and does nothing.
    Activated = 1,
    FirstButton = 2,
    SecondButton = 3,
};

QString tr(const char* text)
{
    // A free function has no class to take the translation context from, so it is named here. The
    // texts are looked up under this exact name, and changing it would lose their translations.
    return QCoreApplication::translate("UserUpdatesHandler", text);
}

AppManagerHost* appHost()
{
    const CVAppManager* manager = CVAppManager::instance();
    return manager != nullptr ? manager->host() : nullptr;
}

QString startText(qint64 startAt)
{
    // The time is shown in the local zone and the seconds are dropped: 3725 seconds after the
    // epoch reads 01:02 in UTC.
    return QDateTime::fromSecsSinceEpoch(startAt).toString(QStringLiteral("hh:mm dd.MM.yyyy"));
}

ScheduledCallKey callKey(const tl::Ptr<tl::calls::scheduled::TLScheduledCall>& call)
{
    // An absent call gives a default key, so callers can pass the payload on unchecked and leave
    // the outcome to the registry lookup.
    if (call.isNull()) {
        return {};
    }
    const PeerId peer = PeerId::fromTLPeer(call->peer);
    // The id takes the same signed-to-unsigned path as in the overload below, so both build equal
    // keys for one call. An id of -1 becomes 18446744073709551615 in either.
    return {peer.kind, peer.id, quint64(qint64(call->id))};
}

ScheduledCallKey callKey(const tl::Ptr<tl::TLPeer>& peer, qint64 id)
{
    const PeerId peerId = PeerId::fromTLPeer(peer);
    return {peerId.kind, peerId.id, quint64(id)};
}

// The object is looked up again when the user answers: the context may have been cleared, or
// its registry loaded afresh, since the notification was shown.
meetings::ScheduledCall* findScheduledCall(qint32 organizationId, const ScheduledCallKey& key)
{
    const Context* context = findContext(organizationId);
    return context != nullptr ? context->model()->scheduledCall(key) : nullptr;
}

meetings::ScheduledMeeting* findScheduledMeeting(qint32 organizationId, quint64 id)
{
    const Context* context = findContext(organizationId);
    return context != nullptr ? context->model()->scheduledMeeting(id) : nullptr;
}

void showNotification(const EventNotification& notification, std::function<void(int)> onAction)
{
    // Without a host the notification is dropped and onAction never runs, so nothing that must
    // happen may depend on the callback.
    if (AppManagerHost* host = appHost()) {
        host->showEventNotification(notification, std::move(onAction));
    }
}

} // namespace

meetings::ScheduledCall* UserUpdatesHandler::knownScheduledCall(const ScheduledCallKey& key,
                                                                const char* kind) const
{
    ContextModel* registry = model();
    meetings::ScheduledCall* call = registry != nullptr ? registry->scheduledCall(key) : nullptr;
    // A missing registry and an unknown call end in the same log line and a null result. Callers
    // test only the pointer.
    if (call == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("%1: call not found").arg(QLatin1String(kind)));
    }
    return call;
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateRequestScheduledCall& update)
{
    ContextModel* registry = model();
    if (registry == nullptr || update.scheduledCall.isNull()) {
        return;
    }
    const tl::calls::scheduled::TLScheduledCall& schema = *update.scheduledCall;
    // The scheduler's id is narrowed to 32 bits and widened again with its sign, to compare with
    // the 64-bit selfId.
    const bool own = qint64(qint32(schema.scheduledBy)) == registry->selfId();
    // The flag here is true for the user's own call, while addScheduledMeeting below gets the
    // opposite sense, someoneElse. The two arguments must not be swapped when code is copied
    // between the handlers.
    meetings::ScheduledCall* call = registry->addScheduledCall(schema, own);
    // The user's own call is registered all the same, but there is no one to ask about it.
    if (own || call == nullptr) {
        return;
    }
    const qint32 organizationId = ContextMember::context()->organizationId();
    // Plain values for the callback to copy: it may run long after this method returns, when the
    // call pointer may no longer be valid.
    const ScheduledCallKey key{call->peerId().kind, call->peerId().id, quint64(call->id())};
    EventNotification notification;
    // All three parts of the key go into the id, so calls with the same number under different
    // peers get separate notifications. Kind 1, peer 42 and call 7 give "scheduled-call-1-42-7".
    notification.id =
        QStringLiteral("scheduled-call-%1-%2-%3").arg(key.peerKind).arg(key.peerId).arg(key.callId);
    notification.title = call->title();
    notification.text =
        tr("Call request from %1").arg(call->peer() != nullptr ? call->peer()->displayName() : tr("Unknown"));
    notification.detail = startText(call->startAt());
    notification.firstButton = tr("Accept");
    notification.secondButton = tr("Reject");
    notification.peer = call->peer();
    notification.kind = EventNotification::RequestKind;
    showNotification(notification, [organizationId, key](int code) {
        meetings::ScheduledCall* found = findScheduledCall(organizationId, key);
        Context* owner = findContext(organizationId);
        AppManagerHost* host = appHost();
        // The owner needs no test: found is non-null only if findContext gave a context for this
        // same organization.
        if (found == nullptr || host == nullptr) {
            return;
        }
        switch (code) {
        case Activated:
            host->showScheduledCall(owner, key);
            break;
        case FirstButton:
            // Accepting also opens the call, while rejecting below only sends the answer.
            owner->callsController()->acceptScheduledCallRequest(found);
            host->showScheduledCall(owner, key);
            break;
        case SecondButton:
            owner->callsController()->declineScheduledCallRequest(found);
            break;
        default:
            break;
        }
    });
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateRequestScheduledMeeting& update)
{
    ContextModel* registry = model();
    if (registry == nullptr || update.scheduledMeeting.isNull()) {
        return;
    }
    const tl::calls::scheduled::meeting::TLScheduledMeeting& schema = *update.scheduledMeeting;
    const CVUser* scheduler = registry->user(qint64(qint32(schema.scheduledBy)));
    // A scheduler the registry does not know counts as someone else, so the request is still
    // shown, with "Unknown" for the name.
    const bool someoneElse = scheduler == nullptr || !scheduler->isSelf();
    meetings::ScheduledMeeting* meeting = registry->addScheduledMeeting(schema, someoneElse);
    if (meeting == nullptr) {
        return;
    }
    // The user's own meeting is announced to its listeners and shows no notification.
    if (!someoneElse) {
        meeting->notifyChanged();
        return;
    }
    const qint32 organizationId = ContextMember::context()->organizationId();
    const quint64 meetingId = quint64(meeting->id());
    EventNotification notification;
    // Meetings are found by their id alone, so no peer is needed to keep the notifications apart.
    notification.id = QStringLiteral("scheduled-meeting-%1").arg(meeting->id());
    notification.title = meeting->title();
    notification.text =
        tr("Meeting request from %1").arg(scheduler != nullptr ? scheduler->displayName() : tr("Unknown"));
    notification.detail = startText(meeting->startAt());
    notification.firstButton = tr("Accept");
    notification.secondButton = tr("Reject");
    notification.kind = EventNotification::RequestKind;
    showNotification(notification, [organizationId, meetingId](int code) {
        meetings::ScheduledMeeting* found = findScheduledMeeting(organizationId, meetingId);
        Context* owner = findContext(organizationId);
        AppManagerHost* host = appHost();
        if (found == nullptr || host == nullptr) {
            return;
        }
        // Only activating the notification opens the meeting; accepting it does not, unlike a
        // call. Reject is sent without asking whether the request is still pending.
        switch (code) {
        case Activated:
            host->showScheduledMeeting(owner, meetingId);
            break;
        case FirstButton:
            // Accepted meanwhile, here or on another device: nothing to send.
            if (found->isPendingRequest()) {
                owner->callsController()->acceptMeeting(found);
            }
            break;
        case SecondButton:
            owner->callsController()->declineMeeting(found);
            break;
        default:
            break;
        }
    });
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAcceptScheduledCallRequest& update)
{
    if (meetings::ScheduledCall* call =
            knownScheduledCall(callKey(update.scheduledCall), "AcceptScheduledCallRequest")) {
        call->setRequest(false);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifyScheduledCall& update)
{
    if (meetings::ScheduledCall* call =
            knownScheduledCall(callKey(update.scheduledCall), "NotifyScheduledCall")) {
        call->setRequest(false);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAcceptScheduledMeetingRequest& update)
{
    ContextModel* registry = model();
    // The update carries the whole meeting, so it is added rather than looked up. The error below
    // is therefore reached only without a registry or a payload, or when the registry returns no
    // meeting.
    meetings::ScheduledMeeting* meeting = registry != nullptr && update.scheduledMeeting
                                              ? registry->addScheduledMeeting(*update.scheduledMeeting, false)
                                              : nullptr;
    if (meeting == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("AcceptScheduledMeetingRequest: meeting not found"));
        return;
    }
    meeting->setRequest(false);
    // The payload can be read here because meeting is non-null only if it was present.
    meeting->setChatId(qint64(qint32(update.scheduledMeeting->chatId)));
    // Comes last, so that listeners find the request flag and the chat already set.
    meeting->notifyChanged();
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifyScheduledMeeting& update)
{
    ContextModel* registry = model();
    // Looked up only: a meeting the registry does not hold is logged and not created from the
    // payload, unlike on acceptance.
    meetings::ScheduledMeeting* meeting =
        registry != nullptr && update.scheduledMeeting
            ? registry->scheduledMeeting(quint64(qint64(update.scheduledMeeting->id)))
            : nullptr;
    if (meeting == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("NotifyScheduledMeeting: meeting not found"));
        return;
    }
    meeting->setRequest(false);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCancelScheduledCall& update)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    // An unknown call is logged but does not end the method. The notification takes its title and
    // peer from the update, so the user still hears of the cancellation.
    if (meetings::ScheduledCall* call =
            knownScheduledCall(callKey(update.peer, update.scheduledCallId), "CancelScheduledCall")) {
        call->setClosed(true);
    }
    // The user who cancelled needs no notice of it, though the call is closed above on this device
    // too.
    if (qint64(update.cancelledBy) == registry->selfId()) {
        return;
    }
    EventNotification notification;
    notification.title = update.title.toQString();
    notification.text = tr("Call has been cancelled");
    notification.peer = registry->peer(PeerId::fromTLPeer(update.peer));
    // There is nothing to answer, so the callback is empty and no buttons are set.
    showNotification(notification, {});
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCancelScheduledMeeting& update)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    // The meeting is closed before the cancelling user is looked up, so it ends up closed even
    // when that user is unknown.
    if (meetings::ScheduledMeeting* meeting =
            registry->scheduledMeeting(quint64(qint64(update.scheduledMeetingId)))) {
        meeting->setClosed(true);
    } else {
        writeLog(LogLevel::Error, 0, QStringLiteral("CancelScheduledMeeting: meeting not found"));
    }
    const CVUser* user = registry->user(update.userId);
    // Unlike for a call, an unknown canceller ends the method here without a notification.
    if (user == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("CancelScheduledMeeting: user not found"));
        return;
    }
    if (user->isSelf()) {
        return;
    }
    EventNotification notification;
    notification.title = update.title.toQString();
    notification.text = tr("Meeting has been cancelled");
    showNotification(notification, {});
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledCallExpired& update)
{
    if (meetings::ScheduledCall* call =
            knownScheduledCall(callKey(update.peer, update.scheduledCallId), "ScheduledCallExpired")) {
        call->setClosed(true);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledCallStarted& update)
{
    if (meetings::ScheduledCall* call =
            knownScheduledCall(callKey(update.peer, update.scheduledCallId), "ScheduledCallStarted")) {
        // Once started, the call is no longer a scheduled one, so its entry closes as it does on
        // expiry. Opening or joining the running call is no part of this handler.
        call->setClosed(true);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledMeetingStarted& update)
{
    ContextModel* registry = model();
    meetings::ScheduledMeeting* meeting =
        registry != nullptr ? registry->scheduledMeeting(quint64(qint64(update.scheduledMeetingId)))
                            : nullptr;
    if (meeting == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ScheduledMeetingStarted: meeting not found"));
        return;
    }
    // A meeting awaited here is joined once its conference runs, from where the user is; the
    // waiting room may join it as it hears of the chat.
    calls::CallsController* controller = ContextMember::context()->callsController();
    // Read before setChatId, which may set off the join and with it change the awaited meeting.
    // Asked afterwards, the answer could be false and the chat history would open instead.
    const bool awaited = controller != nullptr && controller->awaitedMeeting() == meeting->id();
    meeting->setChatId(update.chatId);
    // Without a chat there is nothing to join or open, and this is no error. A chat that is set
    // but cannot be found is logged below.
    if (!meeting->hasChat()) {
        return;
    }
    CVChat* chat = meeting->chat();
    if (chat == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ScheduledMeetingStarted: meeting chat not found"));
        return;
    }
    // awaited is true only with a controller, so the pointer needs no second test.
    if (awaited) {
        controller->joinAwaitedMeeting(chat->peerId());
        return;
    }
    if (AppManagerHost* host = appHost()) {
        host->showPeerHistory(ContextMember::context(), chat->peerId());
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChangeScheduledMeetingInvitationToken& update)
{
    ContextModel* registry = model();
    meetings::ScheduledMeeting* meeting =
        registry != nullptr ? registry->scheduledMeeting(quint64(qint64(update.scheduledMeetingId)))
                            : nullptr;
    if (meeting == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("ChangeScheduledMeetingInvitationToken: meeting not found"));
        return;
    }
    meeting->setInvitationToken(update.invitationToken.toQString());
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCallAccepted& update)
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call == nullptr) {
        return;
    }
    // Answered on another device: the ringing here ends.
    if (call->state() == CallStates::CONNECTING && call->isIncoming() && call->callId() == update.callId) {
        calls::CallSignaling::instance()->stopCall(calls::OrgCallId(), OrgPeerId());
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewRecentCall& update)
{
    if (ContextModel* registry = model(); registry != nullptr && update.recentCall) {
        registry->addRecentCall(*update.recentCall);
    }
}

} // namespace cvd::base
