/*
 * Takes a guest from a link to a running call by looking up the same token again and again.
 * start() sends the first look-up, and its answer leads to a refusal message, to the waiting room
 * with another look-up later, or to the name dialog, whose answer runs join(). After that a second
 * timer asks whether the joined conference still runs, while changes of the call's state steer the
 * screens. The latest answer, kept in m_invitation, is what the permission check, join() and the
 * call state handling read.
 */
#include "base/context/tempmeetingmanager.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/manager/accountmanager.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/tempaccount.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/temppermissions.h"
#include "core/applog.h"
#include "tl/core/error.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

constexpr qint32 NotFoundMeetingCode = 129;

} // namespace

TempMeetingManager::TempMeetingManager(bool isMeetingLink, const QString& token, Context* context)
    : ContextMember(context)
    , m_isMeetingLink(isMeetingLink)
    , m_token(token)
    , m_alive(std::make_shared<int>(0))
{
    // Both timers fire once and are armed again when an answer arrives, so the 5 seconds run from
    // the answer and not from the request.
    m_retryTimer.setSingleShot(true);
    QObject::connect(&m_retryTimer, &QTimer::timeout, [this] { requestInvitationInfo(); });
    m_heldCallTimer.setSingleShot(true);
    QObject::connect(&m_heldCallTimer, &QTimer::timeout, [this] { checkHeldCall(); });
}

TempMeetingManager::~TempMeetingManager()
{
    m_retryTimer.stop();
    m_heldCallTimer.stop();
    // The look-up callbacks hold a bare this, so they are cancelled before the members go.
    for (AsyncOp& lookup : m_lookups) {
        lookup.cancel();
    }
}

void TempMeetingManager::start()
{
    if (AppManagerHost* h = appManagerHost()) {
        h->showScreen(ScreenId::Placeholder);
    }
    requestInvitationInfo();
}

void TempMeetingManager::requestInvitationInfo()
{
    if (context() == nullptr) {
        return;
    }
    // Finished handles go before a new one is added; otherwise a long stay in the waiting room
    // would lengthen the list with each retry.
    m_lookups.removeIf([](const AsyncOp& lookup) { return lookup.isFinished(); });
    m_lookups.append(context()->apiWrapper()->getCallInvitationInfo(
        m_isMeetingLink, m_token, [this](const InvitationInfo& info) { onInvitationInfo(info); },
        [this](const Error& error) { onInvitationInfoFailed(error); }));
}

// Reads m_invitation, so an answer must have been stored first. Without an account, or with one
// that is not temporary, there are no guest permissions to check and the result is true. A guest
// who has no permission set for this organization is refused.
bool TempMeetingManager::isPermitted() const
{
    const AccountManager* accounts = AccountManager::instance();
    Account* account = accounts != nullptr ? accounts->account() : nullptr;
    TempAccount* guest = account != nullptr ? account->asTemporary() : nullptr;
    if (guest == nullptr) {
        return true;
    }
    const QSharedPointer<TempPermissions> permissions = guest->permissionSet(context()->organizationId());
    if (permissions.isNull()) {
        return false;
    }
    return m_isMeetingLink ? permissions->allowsMeeting(quint64(m_invitation->meetingId()))
                           : permissions->allowsConferenceCall(m_invitation->peer().id);
}

void TempMeetingManager::showMessage(const QString& text)
{
    if (AppManagerHost* h = appManagerHost()) {
        h->showMessage(text, QString());
    }
}

void TempMeetingManager::onInvitationInfo(const InvitationInfo& info)
{
    // Stored before the permission check, which reads it. Each later answer replaces it, so join()
    // works with the call named by the newest one.
    m_invitation = std::make_unique<InvitationInfo>(info);
    if (!isPermitted()) {
        showMessage(m_isMeetingLink ? tr("You don't have permissions to join this meeting")
                                    : tr("You don't have permissions to join this call"));
        // No timer is armed after a refusal, so the look-ups end here although the invitation
        // stays stored.
        return;
    }
    CVAppManager* manager = CVAppManager::instance();
    if (manager != nullptr && !isActiveContext(context())) {
        manager->activateContext(context()->organizationId(), PeerId(), false);
    }
    // The joined flag ends the way in for meeting links only; a conference call link goes on to
    // the check for a call.
    if (m_isMeetingLink && info.isJoined()) {
        showMessage(tr("You already joined this meeting"));
        return;
    }
    AppManagerHost* h = appManagerHost();
    // No call has started yet. Each such answer shows the waiting room anew and arms one more
    // look-up, even when there is no host to show the room.
    if (!info.hasCall()) {
        if (h != nullptr) {
            h->showWaitingRoom(context(), info);
        }
        m_retryTimer.start(RetryMs);
        return;
    }
    const CVUser* self = model()->selfUser();
    // The guest already holds this very call under a name, so the answer must not bring up the
    // dialog again. Another call id or an empty display name goes on to ask.
    if (conferenceCall() != nullptr && conferenceCall()->callId() == info.callId() && self != nullptr &&
        !self->displayName().isEmpty()) {
        return;
    }
    if (h != nullptr) {
        // The dialog may answer after the manager was replaced: the answer is then dropped.
        h->askGuestName(context(), [alive = std::weak_ptr<int>(m_alive), this](const QString& name) {
            if (!alive.expired()) {
                join(name);
            }
        });
    }
}

void TempMeetingManager::onInvitationInfoFailed(const Error& error)
{
    // Only this one code gets the text about a missing or revoked link; other errors get the
    // general one. Neither arms a retry.
    showMessage(error.code() == NotFoundMeetingCode
                    ? tr("Meeting link isn't available or access to this meeting has been revoked")
                    : tr("Failed to open meeting link"));
}

void TempMeetingManager::join(const QString& name)
{
    if (!m_invitation || context() == nullptr) {
        return;
    }
    ContextModel* registry = model();
    const PeerId peerId = m_invitation->peer();
    // The chat is registered first, because the history and the conference call below are
    // requested by its id. A peer of another kind has no chat to build, and the join ends before
    // the guest's name is changed.
    if (peerId.kind == PeerId::Chat) {
        registry->addChat(m_invitation->localChat());
    } else if (peerId.kind == PeerId::AnonymousChat) {
        registry->addAnonymousChat(m_invitation->localAnonymousChat());
    } else {
        log(nullptr, LogLevel::Info, 1, "TempMeetingManager::join() failed, pid is null");
        return;
    }
    if (CVUser* self = registry->selfUser()) {
        self->setFirstName(name);
    }
    // The meeting's chat has nothing to load from the server: every part counts as loaded.
    if (History* history = registry->history(peerId, true)) {
        history->setOldestLoaded(true);
        history->setLoadState(1);
        for (int type = 0; type < SharedMediaTypeCount; ++type) {
            history->setMediaComplete(SharedMediaType(type), true);
        }
        history->addToDialogs();
    }
    setConferenceCall(registry->addConferenceCall(peerId, m_invitation->callId(), CallParticipantId(),
                                                  m_invitation->callType()));
    // Armed after the conference is held, since checkHeldCall() returns at once without one. The
    // first check follows 5 seconds after joining.
    m_heldCallTimer.start(RetryMs);
    if (AppManagerHost* h = appManagerHost()) {
        h->showCallScreen(context(), peerId);
    }
}

void TempMeetingManager::checkHeldCall()
{
    const ConferenceCall* held = conferenceCall();
    if (held == nullptr || context() == nullptr) {
        return;
    }
    // The check also comes from a call that ended or failed, while a tick may still be due.
    // Stopping the timer keeps that tick from starting a second round of checks beside this one.
    m_heldCallTimer.stop();
    m_lookups.removeIf([](const AsyncOp& lookup) { return lookup.isFinished(); });
    // The call id is captured when the look-up is sent, so that the answer can be matched with the
    // conference held when it arrives. An error tells nothing about the conference and just leads
    // to another try.
    m_lookups.append(context()->apiWrapper()->getCallInvitationInfo(
        m_isMeetingLink, m_token,
        [this, callId = held->callId()](const InvitationInfo& info) { onHeldCallInfo(callId, info); },
        [this](const Error&) { m_heldCallTimer.start(RetryMs); }));
}

void TempMeetingManager::onHeldCallInfo(qint64 callId, const InvitationInfo& info)
{
    ConferenceCall* held = conferenceCall();
    // The conference may have been let go or replaced during the look-up: an answer asked for call
    // 7 is ignored when call 9 is held by then.
    if (held == nullptr || held->callId() != callId) {
        return;
    }
    // In the call the guest hears of its end; the call's end looks again.
    const calls::CallsManager* callsManager = calls::CallsManager::instance();
    if (callsManager != nullptr && callsManager->currentCall().participantId().callId == callId &&
        callsManager->currentCall().isActive()) {
        return;
    }
    // The link still names the held call, so it runs on and is checked again later. Any other id
    // counts as its end: with call 7 held, an answer naming 8 removes call 7 from the chat.
    if (info.callId() == callId) {
        m_heldCallTimer.start(RetryMs);
        return;
    }
    // Ended for everybody: the chat loses it and the guest stays where it is, no new start.
    const PeerId peerId = held->peerId();
    // The manager lets go of the call before the registry drops it. The peer id was copied
    // beforehand because held is not to be used after this.
    setConferenceCall(nullptr);
    model()->removeConferenceCall(peerId);
}

void TempMeetingManager::onCallStateChanged(CallStates state)
{
    const calls::CallsManager* callsManager = calls::CallsManager::instance();
    // Changes are acted on only when the current call is the one the latest invitation names;
    // another call leaves the guest's screens alone.
    if (!m_invitation || context() == nullptr || callsManager == nullptr ||
        callsManager->currentCall().participantId().callId != m_invitation->callId()) {
        return;
    }
    AppManagerHost* h = appManagerHost();
    if (state == CallStates::PREACTIVE) {
        if (conferenceCall() != nullptr) {
            conferenceCall()->requestFullInfo();
        }
        CVChat* chat = model()->chat(m_invitation->peer().id);
        // Only a meeting's chat is fetched in full and made the active one; for a conference call
        // link just the call screen mode is set.
        if (chat != nullptr && m_isMeetingLink) {
            context()->apiWrapper()->getFullConversation(chat);
            if (CVAppManager* manager = CVAppManager::instance()) {
                manager->activateContext(context()->organizationId(), chat->peerId(), true);
            }
        }
        if (h != nullptr) {
            h->setCallGuiMode(CallGuiMode::Screen);
        }
    } else if (state == CallStates::DISCONNECTING) {
        const ConferenceCall* call = conferenceCall();
        if (call != nullptr && call->peer() != nullptr && h != nullptr) {
            h->showPeerHistory(context(), call->peerId());
        }
        // Takes up the checks again, which onHeldCallInfo() lets lapse while the guest is in the
        // call.
        checkHeldCall();
    } else if (state == CallStates::ERROR) {
        checkHeldCall();
    }
}

// Goes back to the first step with the same link: the new answer leads to the waiting room when
// there is no call, or to the name dialog when there is another one, if the permissions allow it.
// The held-call timer stops because there is no conference left to ask about.
void TempMeetingManager::onConferenceCallDestroyed()
{
    m_heldCallTimer.stop();
    if (AppManagerHost* h = appManagerHost()) {
        h->showScreen(ScreenId::Placeholder);
    }
    requestInvitationInfo();
}

} // namespace cvd::base
