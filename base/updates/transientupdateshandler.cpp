/*
 * Takes containers of short-lived server updates, puts them in order by sequence number and
 * applies each update to the objects of one context. A container goes through handle(), which
 * refuses it while paused, has takesSeq() judge its number, parks it and then runs what is ready.
 * Each update reaches processUpdate(), which may hold it back for a waiting offer and otherwise
 * dispatches it to the process() overload of its kind. Those overloads look their target up in the
 * ContextModel and drop the update when it is not there. The local sequence number is the state
 * that ties the calls together: a reset clears it, a pause keeps it.
 */
#include "base/updates/transientupdateshandler.h"

#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/pendingbotqueries.h"
#include "base/context/typingindicator.h"
#include "base/context/webpagesmanager.h"
#include "base/history/historymessage.h"
#include "base/history/messagereaction.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/objects/scheduledmeetingparticipant.h"
#include "base/objects/userpresence.h"
#include "base/updates/logcategories.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::base {

TransientUpdatesHandler::TransientUpdatesHandler(Context* context)
    : ContextMember(context)
{}

TransientUpdatesHandler::~TransientUpdatesHandler()
{
    // Requests for callers that are still loading are cancelled, so that none of them finishes
    // into a handler that is gone.
    for (WaitingOffer& waiting : m_waitingOffers) {
        waiting.request.cancel();
    }
}

// Works without a context too: the prefix is then <0>, so logging needs no check by the callers.
void TransientUpdatesHandler::writeLog(LogLevel level, quint8 verbosity, const QString& text) const
{
    const Context* owner = context();
    log(logcat::UpdatesTransient, level, verbosity,
        QStringLiteral("<%1>").arg(owner != nullptr ? owner->organizationId() : 0), text);
}

// The paused state is read before reset() can affect it. A handler that was running starts again
// with a clean sequence; one that was paused is reset but stays stopped until it is started from
// elsewhere.
void TransientUpdatesHandler::onSessionCreated()
{
    const bool wasPaused = isPaused();
    reset();
    if (!wasPaused) {
        start();
    }
}

void TransientUpdatesHandler::onStart()
{
    writeLog(LogLevel::Info, 1, QStringLiteral("onStart, lseq(%1)").arg(localSeq()));
}

// Drops what is parked but keeps the local sequence number, so after a resume new containers are
// still compared with the last number reached before the pause.
void TransientUpdatesHandler::onPause()
{
    writeLog(LogLevel::Info, 1, QStringLiteral("onPause, lseq(%1)").arg(localSeq()));
    dropPending();
}

void TransientUpdatesHandler::onReset()
{
    // Logged before the number is cleared, so the line shows where the old sequence stood.
    writeLog(LogLevel::Info, 1, QStringLiteral("onReset, lseq(%1)").arg(localSeq()));
    // -1 means that no sequence is known yet. takesSeq() then skips its far-below and gap tests
    // and accepts the first container with a number of 0 or more.
    setLocalSeq(-1);
    dropPending();
}

// The result says whether the container was of a known type and the handler was running, not
// whether its updates were applied: a stale container also returns true. While paused nothing is
// parked, and the container is lost to this handler.
bool TransientUpdatesHandler::handle(const tl::Ptr<tl::core::CVLObject>& container)
{
    if (isPaused()) {
        log(logcat::UpdatesTransient, LogLevel::Warn, 0, "update skipped because of pause");
        return false;
    }
    switch (container->typeId()) {
    case tl::updates::TL_transientUpdates::TypeId: {
        // The type id has just been matched, so the cast holds; being a cast to a reference, it
        // would throw on a mismatch rather than give null.
        const auto& updates = dynamic_cast<const tl::updates::TL_transientUpdates&>(*container);
        if (!takesSeq(updates.useq, QStringLiteral("tupdates"))) {
            break;
        }
        // The entities sent along are registered before the updates are parked. Handlers such as
        // Typing look their peers up in the registry and drop the update when they are missing, so
        // the reverse order could lose updates about peers first named in this container.
        ContextModel* registry = model();
        if (registry != nullptr && !updates.mentionedUserEntities.isNull()) {
            if (const tl::TL_mentionedUserEntities* entities =
                    updates.mentionedUserEntities->asMentionedUserEntities()) {
                registry->addPeers(*entities);
            }
        }
        // The whole list is parked as one item under the container's number, since its updates
        // have no numbers of their own.
        park(updates.useq, std::make_unique<MultipleUpdates>(updates.updates));
        break;
    }
    // The short form has a single update and no entities, so it is parked directly.
    case tl::updates::TL_transientUpdatesShort::TypeId: {
        const auto& updates = dynamic_cast<const tl::updates::TL_transientUpdatesShort&>(*container);
        if (!takesSeq(updates.useq, QStringLiteral("tupdates short"))) {
            break;
        }
        park(updates.update, updates.useq);
        break;
    }
    default:
        writeLog(LogLevel::Error, 1,
                 QStringLiteral("handle() unknown type id (0x%1)")
                     .arg(container->typeId(), 8, 16, QLatin1Char('0')));
        return false;
    }
    // Reached after a stale container as well, because its break leaves only the switch. False
    // marks the ordinary run; the gap timeout passes true.
    processPending(false);
    return true;
}

// Judges a number against the local one in three steps: far below restarts the sequence, at or
// below is stale, above is taken. The far-below test must come first, since such a number would
// otherwise count as stale.
bool TransientUpdatesHandler::takesSeq(qint64 seq, const QString& kind)
{
    const qint64 local = localSeq();
    if (local != -1 && seq < local && isFarFrom(seq, local)) {
        // The server's numbers are far below ours: ours went astray, and nothing would be taken
        // again. The sequence starts again with this container, applied at once.
        writeLog(
            LogLevel::Warn, 0,
            QStringLiteral("%1 seq(%2) far below lseq(%3), starting again").arg(kind).arg(seq).arg(local));
        // What is parked belongs to the abandoned numbering and must not be mixed with the new
        // one.
        dropPending();
        // The local number is set just under the container's, which makes the container the next
        // one due: for seq 5 it becomes 4. The lower bound keeps it from falling below -1, so seq
        // 0 gives -1.
        setLocalSeq(qint32(qMax<qint64>(seq - 1, -1)));
        return true;
    }
    // Equal counts as stale: with a local number of 10, a container numbered 10 has been taken
    // before and is refused, while 11 passes.
    if (local >= seq) {
        writeLog(LogLevel::Info, 1, QStringLiteral("%1 seq(%2) <= lseq(%3)").arg(kind).arg(seq).arg(local));
        return false;
    }
    // A gap is logged but does not refuse the container. With local 10 and seq 13 the line says 3,
    // and 11 and 12 are the ones not yet seen. The test for -1 keeps the first container of a
    // sequence from being reported as a gap.
    if (local != -1 && seq - local > 1) {
        writeLog(LogLevel::Info, 1, QStringLiteral("%1 seq difference = %2").arg(kind).arg(seq - local));
    }
    return true;
}

void TransientUpdatesHandler::queuePeerUpdate(CVPeerData* peer, quint32 flags) const
{
    if (Context* owner = context()) {
        owner->queuePeerUpdate(peer, flags);
    }
}

void TransientUpdatesHandler::answerBotQuery(qint64 randomId) const
{
    // The answer's text is not shown; the query only leaves the pending set.
    if (Context* owner = context()) {
        owner->pendingBotQueries()->remove(randomId);
    }
}

// The waiting offers are asked first. An update they hold is not dispatched now, because signaling
// that overtook its own offer would speak of a call that has not rung yet.
void TransientUpdatesHandler::processUpdate(const tl::Ptr<tl::updates::TLTransientUpdate>& update)
{
    if (holdsForWaitingOffer(update)) {
        return;
    }
    AbstractTransientUpdatesHandler::process(*update);
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateButtonClickResult& update)
{
    answerBotQuery(update.randomId);
}

// The empty overloads in this class accept their kind and leave the local state as it is.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateChannelFavoritesCount&) {}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateChannelLikesCount&) {}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateChannelParticipantsCount& update)
{
    ContextModel* registry = model();
    CVChannel* channel = registry != nullptr ? registry->channel(qint64(qint32(update.channelId))) : nullptr;
    // The channel's version decides whether the count is news: unless it is below the update's,
    // the update is dropped and the count already held stays.
    if (channel == nullptr || !channel->isVersionBelow(update.version)) {
        return;
    }
    channel->setMembersCount(update.participantsCount);
    queuePeerUpdate(channel, PeerChange::Members);
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateChoiceSubmitResult& update)
{
    answerBotQuery(update.randomId);
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallVideoSubstreamSwitched&) {}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateConferenceCallVideoSwitched&) {}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateEmpty&)
{
    writeLog(LogLevel::Info, 0, QStringLiteral("Empty update."));
}

// Applies to messages the registry already holds; one that is not there is not fetched.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateReactedToMessage& update)
{
    ContextModel* registry = model();
    HistoryMessage* message = registry != nullptr
                                  ? registry->message({PeerId::fromTLPeer(update.peer), update.messageId})
                                  : nullptr;
    if (message == nullptr || !message->isMessage()) {
        return;
    }
    // A redraw is requested only if setReactions() returns true, so an update that brings nothing
    // new costs no refresh.
    if (message->setReactions(messageReactionsFromTL(update.reactions))) {
        message->requestUpdate(true);
    }
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateScheduledMeetingParticipantAdded& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("ScheduledMeetingParticipantAdded"));
    ContextModel* registry = model();
    meetings::ScheduledMeeting* meeting =
        registry != nullptr ? registry->scheduledMeeting(quint64(qint64(update.meetingId))) : nullptr;
    // Both must be present: the new participant is built from the update's data and tied to the
    // meeting it is added to. The same holds for the changed participant below.
    if (meeting == nullptr || update.participant.isNull()) {
        return;
    }
    meeting->addParticipant(meetings::ScheduledMeetingParticipant(meeting, *update.participant));
}

void TransientUpdatesHandler::process(
    tl::updates::TL_transientUpdateScheduledMeetingParticipantChanged& update)
{
    writeLog(LogLevel::Info, 1, QStringLiteral("ScheduledMeetingParticipantChanged"));
    ContextModel* registry = model();
    meetings::ScheduledMeeting* meeting =
        registry != nullptr ? registry->scheduledMeeting(quint64(qint64(update.meetingId))) : nullptr;
    if (meeting == nullptr || update.participant.isNull()) {
        return;
    }
    meeting->updateParticipant(meetings::ScheduledMeetingParticipant(meeting, *update.participant));
}

// Passes four gates before anything starts: the call is in the update, is known here, has been
// accepted, and the start is recent enough.
void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateStartScheduledCall& update)
{
    ContextModel* registry = model();
    if (registry == nullptr || update.scheduledCall.isNull()) {
        return;
    }
    // A scheduled call is found by its peer's kind and id together with its own number, so the
    // number alone does not select it.
    const PeerId peerId = PeerId::fromTLPeer(update.scheduledCall->peer);
    meetings::ScheduledCall* call =
        registry->scheduledCall({peerId.kind, peerId.id, quint64(qint64(update.scheduledCall->id))});
    // Only a call this client knows and the user accepted is started: the server's word alone
    // would open a call the user never agreed to.
    if (call == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("StartScheduledCall: call not found"));
        return;
    }
    if (call->isPendingRequest()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("StartScheduledCall: call not accepted"));
        return;
    }
    const qint32 now = Clock::instance().serverNow();
    // The limit itself is already too late: with a date of 1000 and a timeout of 60, 1059 still
    // starts the call and 1060 does not. The sum is made in 64 bits, so a date near the 32-bit
    // maximum cannot overflow.
    if (qint64(now) >= qint64(update.date) + config::serverConfig().acceptTimeout) {
        log(logcat::UpdatesTransient, LogLevel::Warn, 0, "old scheduled call start update, now:", now,
            ", update timestamp:", qint32(update.date));
        return;
    }
    if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
        signaling->startScheduledCall(call, update.token.toQString(), update.callId,
                                      update.audioOnly ? CallTypes::Audio : CallTypes::Video);
    }
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateTwoStepAuthEnabled&) {}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateTyping& update)
{
    ContextModel* registry = model();
    CVPeerData* chat = registry != nullptr ? registry->peer(PeerId::fromTLPeer(update.peer)) : nullptr;
    // Only a user acts; a channel's sender, signed or not, is refused.
    const bool byUser = !update.userId.isNull() && update.userId->asSenderIdUser() != nullptr;
    // The registry is used here without a null test of its own, as a chat that was found shows
    // that it exists.
    CVPeerData* sender =
        chat != nullptr && byUser ? registry->peer(PeerId::fromSenderId(update.userId)) : nullptr;
    // One test covers the earlier failures too, since a missing registry, an unknown chat and a
    // sender that is no user each leave the sender null. The isUser() check is also what makes the
    // static_cast below valid.
    if (sender == nullptr || !sender->isUser()) {
        writeLog(LogLevel::Error, 0, QStringLiteral("Typing: user/peer not found"));
        return;
    }
    const qint32 now = Clock::instance().serverNow();
    const qint32 date = update.date;
    // Late typing news is dropped, as it would show an action that has run out. With a date of 100
    // and a timeout of 6, it is shown up to 105 and refused from 106 on.
    if (qint64(now) >= qint64(date) + config::serverConfig().typingExpireTimeout) {
        log(logcat::UpdatesTransient, LogLevel::Warn, 0, "Typing old update, now:", now,
            ", update timestamp:", date);
        return;
    }
    // The action keeps the date from the update and not the time of arrival, so a delay on the way
    // does not make it look newer.
    context()->typingIndicator()->onUserAction(static_cast<CVUser*>(sender),
                                               CVUserAction(update.action, date), chat);
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateUserStatus& update)
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(qint32(update.userId))) : nullptr;
    // The user's own status is not taken from this stream; the update is dropped as for an unknown
    // user.
    if (user == nullptr || user->isSelf()) {
        return;
    }
    user->setStatusTime(statusTimeOf(update.status));
    queuePeerUpdate(user, PeerChange::OnlineStatus);
}

void TransientUpdatesHandler::process(tl::updates::TL_transientUpdateWebPage& update)
{
    ContextModel* registry = model();
    // The webpages manager hears of the page after it is in the registry, and not at all when
    // addWebpage() returns null.
    if (CVWebpageMedia* page = registry != nullptr ? registry->addWebpage(update.webPage, true) : nullptr) {
        context()->webpagesManager()->onWebpageUpdated(page);
    }
}

} // namespace cvd::base
