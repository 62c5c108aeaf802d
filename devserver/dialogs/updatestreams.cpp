/*
 * Plays the server's update log for two streams, one of the account and one of the user in an
 * organization. Updates are first recorded under a seq; the push methods then send them to the
 * client, while the handlers answer requests for the state and for the difference after a seq. A
 * null update in the log stands for one the client cannot read, and is written to the wire by
 * hand. Each stream's behaviour settings add errors, slices, held answers and forged states, and
 * several of them count down as they are used.
 */
#include "devserver/dialogs/updatestreams.h"

#include "devserver/fixturetable.h"
#include "tl/core/tlstream.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::devserver {

namespace {

// An empty object and not null, for containers whose peers field must be written.
tl::Ptr<tl::TL_mentionedUserEntities> noPeers()
{
    return tl::Ptr<tl::TL_mentionedUserEntities>::create();
}

// Narrows logged updates to the element type of a container's list. An update of another type
// would become a null entry, so callers pass only updates that belong to the stream.
template <typename T>
tl::core::TLTypeBoxed<tl::core::TLptrVector<T>> listOf(const QList<tl::Ptr<tl::core::CVLObject>>& updates)
{
    tl::core::TLTypeBoxed<tl::core::TLptrVector<T>> list;
    for (const tl::Ptr<tl::core::CVLObject>& update : updates) {
        list.append(update.dynamicCast<T>());
    }
    return list;
}

// Goes before the count of every list that is written by hand here.
constexpr quint32 VectorId = 0x1cb5c415;

// A list of one update of the unknown kind, with fields as any update of the organization has.
void writeUnreadableList(tl::core::TLstream& body, qint32 organizationId, qint32 seq)
{
    // The order is that of the wire: the vector's id, its count of 1, then the element's type id
    // ahead of its fields.
    body << qint32(VectorId) << qint32(1) << qint32(UpdateStreams::UnknownKindId) << organizationId << seq;
}

tl::Ptr<tl::updates::TL_accountState> accountState(qint32 seq)
{
    auto state = tl::Ptr<tl::updates::TL_accountState>::create();
    state->seq = seq;
    return state;
}

tl::Ptr<tl::updates::TL_userState> userState(qint32 seq)
{
    auto state = tl::Ptr<tl::updates::TL_userState>::create();
    state->seq = seq;
    return state;
}

} // namespace

// The handlers capture this, so the object must outlive their use by the table.
UpdateStreams::UpdateStreams(DevServer* server, FixtureTable* fixtures, qint32 organizationId)
    : m_server(server)
    , m_fixtures(fixtures)
    , m_organizationId(organizationId)
{
    m_fixtures->setHandler(tl::updates::TLPGetAccountState::TypeId,
                           [this](const DevServer::Call&) { return state(Account); });
    m_fixtures->setHandler(tl::updates::TLPGetUserState::TypeId,
                           [this](const DevServer::Call&) { return state(User); });
    m_fixtures->setHandler(tl::updates::TLPGetAccountDifference::TypeId,
                           [this](const DevServer::Call& call) { return onDifference(Account, call); });
    m_fixtures->setHandler(tl::updates::TLPGetUserDifference::TypeId,
                           [this](const DevServer::Call& call) { return onDifference(User, call); });
}

// Only logs; the client learns of the update by a push or by asking for the difference. A second
// update under the same seq replaces the first, and the stream's seq never falls: recording 5 and
// then 3 leaves it at 5.
void UpdateStreams::record(Stream stream, qint32 seq, tl::Ptr<tl::core::CVLObject> update)
{
    Log& log = m_streams[stream];
    log.updates.insert(seq, std::move(update));
    log.seq = qMax(log.seq, seq);
}

// The null is found again by push, which writes the unknown kind in its place, and by difference,
// which then builds its answer by hand.
void UpdateStreams::recordUnreadable(Stream stream, qint32 seq)
{
    record(stream, seq, nullptr);
}

// Sends one container for each seq, in the order given, which need not be the order of the log. A
// seq that was never recorded also reads as null and goes out as unreadable.
void UpdateStreams::push(Stream stream, const QList<qint32>& seqs)
{
    for (const qint32 seq : seqs) {
        const tl::Ptr<tl::core::CVLObject> update = m_streams[stream].updates.value(seq);
        if (update.isNull()) {
            pushUnreadable(stream, seq);
        } else if (stream == Account) {
            auto container = tl::Ptr<tl::updates::TL_accountUpdatesShort>::create();
            container->update = update.dynamicCast<tl::updates::TLAccountUpdate>();
            m_server->pushUpdate(container);
        } else {
            auto container = tl::Ptr<tl::updates::TL_userUpdatesShort>::create();
            container->organizationId = m_organizationId;
            container->update = update.dynamicCast<tl::updates::TLUserUpdate>();
            m_server->pushUpdate(container);
        }
    }
}

// Sends one container for all the seqs. They should be recorded with readable updates, as there is
// no handwritten form here like the one in push. The peers go only with the user stream.
void UpdateStreams::pushTogether(Stream stream, const QList<qint32>& seqs,
                                 const tl::Ptr<tl::TL_mentionedUserEntities>& peers)
{
    QList<tl::Ptr<tl::core::CVLObject>> updates;
    for (const qint32 seq : seqs) {
        updates.append(m_streams[stream].updates.value(seq));
    }
    if (stream == Account) {
        auto container = tl::Ptr<tl::updates::TL_accountUpdates>::create();
        container->updates = listOf<tl::updates::TLAccountUpdate>(updates);
        m_server->pushUpdate(container);
    } else {
        auto container = tl::Ptr<tl::updates::TL_userUpdates>::create();
        container->organizationId = m_organizationId;
        container->updates = listOf<tl::updates::TLUserUpdate>(updates);
        container->mentionedUserEntities = peers.isNull() ? noPeers() : peers;
        m_server->pushUpdate(container);
    }
}

// These updates bypass the log: they change no stream's seq, and no later difference returns them.
// The caller chooses the useq.
void UpdateStreams::pushTransient(qint32 useq, const QList<tl::Ptr<tl::core::CVLObject>>& updates)
{
    auto container = tl::Ptr<tl::updates::TL_transientUpdates>::create();
    container->organizationId = m_organizationId;
    container->updates = listOf<tl::updates::TLTransientUpdate>(updates);
    container->mentionedUserEntities = noPeers();
    container->useq = useq;
    m_server->pushUpdate(container);
}

void UpdateStreams::pushUnreadable(Stream stream)
{
    // The seq is one past the newest but is not recorded. With the stream at 7 this sends 8, and a
    // second call sends 8 again.
    pushUnreadable(stream, m_streams[stream].seq + 1);
}

// Written field by field because the unknown kind has no object to serialize. The fields must keep
// the order of the container's schema, or the client would misread everything after the first
// wrong one.
void UpdateStreams::pushUnreadable(Stream stream, qint32 seq)
{
    tl::core::TLstream body;
    if (stream == Account) {
        body << qint32(tl::updates::TL_accountUpdates::TypeId);
        writeUnreadableList(body, m_organizationId, seq);
        // The account container ends with a second list, sent empty; the user one ends with the
        // peers.
        body << qint32(VectorId) << qint32(0);
    } else {
        body << qint32(tl::updates::TL_userUpdates::TypeId) << m_organizationId;
        writeUnreadableList(body, m_organizationId, seq);
        noPeers()->toStream(body);
    }
    m_server->pushMessage(body, DevServer::Push());
}

void UpdateStreams::releaseDifferences()
{
    // The held list is emptied before the first reply, so a request held meanwhile lands in a new
    // list and does not disturb this loop. Each answer is worked out now and so includes updates
    // recorded while the request waited.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& request : held) {
        m_server->reply(request.call, difference(request.stream, request.from));
    }
}

bool UpdateStreams::isOwn(Stream stream) const
{
    // Takes the last received request to be the one being answered, so this belongs inside a
    // handler, where at least one request has arrived. The account stream has no organization to
    // compare.
    return stream == Account || m_fixtures->received().last().organizationId == m_organizationId;
}

DevServer::Reply UpdateStreams::state(Stream stream)
{
    // Another organization gets an empty state, and its request neither counts nor uses up a
    // planned error.
    if (!isOwn(stream)) {
        return DevServer::Reply::result(userState(0));
    }
    Log& log = m_streams[stream];
    // Counted before the error check, so failed requests are included.
    ++log.stateRequests;
    // Counts down: with 2 set, the next two requests fail and the third is answered.
    if (log.behaviour.stateErrors > 0) {
        --log.behaviour.stateErrors;
        return DevServer::Reply::error(FixtureTable::errorObject(log.behaviour.stateErrorCode));
    }
    const QMap<qint32, tl::Ptr<tl::core::CVLObject>>& updates = m_streams[stream].updates;
    // Falls back to 0 for an empty log. A forged seq, when one is planned, replaces the result and
    // is used up here.
    const qint32 seq = forgedOr(stream, qMax(log.seq, updates.isEmpty() ? 0 : updates.lastKey()));
    if (stream == Account) {
        return DevServer::Reply::result(accountState(seq));
    }
    tl::Ptr<tl::updates::TL_userState> answer = userState(seq);
    answer->dialogsUnreadCount = log.behaviour.dialogsUnread;
    answer->chatsUnreadCount = log.behaviour.chatsUnread;
    answer->channelsUnreadCount = log.behaviour.channelsUnread;
    answer->anonymousChatsUnreadCount = log.behaviour.anonymousChatsUnread;
    return DevServer::Reply::result(answer);
}

// Both difference requests hold the seq to start from as their second unit, so one reading serves
// both streams.
DevServer::Reply UpdateStreams::onDifference(Stream stream, const DevServer::Call& call)
{
    tl::core::TLstream body(*call.body);
    body.readOneUnit();
    const qint32 from = qint32(body.readOneUnit());
    if (!isOwn(stream)) {
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_userDifferenceEmpty>::create());
    }
    // Noted before the hold, so held requests are listed too; those for another organization are
    // not.
    m_streams[stream].asked.append(from);
    if (m_streams[stream].behaviour.holdDifferences) {
        // Keeps the seq already read along with the call, so the release need not parse the body
        // again.
        m_held.append({stream, from, call});
        return DevServer::Reply::silence();
    }
    return difference(stream, from);
}

// Collects the updates after from, up to the slice size, and picks the answer by what it found: an
// error, an empty difference, a slice or the full rest.
DevServer::Reply UpdateStreams::difference(Stream stream, qint32 from)
{
    Log& log = m_streams[stream];
    // A start below the horizon is refused while missedErrors is not 0. A positive number counts
    // down, so with 1 set the next such request fails and the one after is served; a negative
    // number refuses every time.
    if (from < log.behaviour.horizon && log.behaviour.missedErrors != 0) {
        if (log.behaviour.missedErrors > 0) {
            --log.behaviour.missedErrors;
        }
        if (stream == Account) {
            return DevServer::Reply::error(
                tl::Ptr<tl::TL_errorInternalServerErrorMissedAccountUpdates>::create());
        }
        auto error = tl::Ptr<tl::TL_errorInternalServerErrorMissedUserUpdates>::create();
        error->organizationId = m_organizationId;
        return DevServer::Reply::error(error);
    }
    const QMap<qint32, tl::Ptr<tl::core::CVLObject>>& logged = m_streams[stream].updates;
    const qint32 newest = qMax(log.seq, logged.isEmpty() ? 0 : logged.lastKey());
    QList<tl::Ptr<tl::core::CVLObject>> updates;
    QList<qint32> seqs;
    qint32 last = from;
    // The update at from itself is excluded. With 5 to 8 logged, from 5 and a slice size of 2,
    // this takes 6 and 7; a size of 0 takes all three.
    for (auto it = logged.upperBound(from); it != logged.cend(); ++it) {
        if (log.behaviour.sliceSize > 0 && updates.size() == log.behaviour.sliceSize) {
            break;
        }
        updates.append(it.value());
        seqs.append(it.key());
        last = it.key();
    }
    // Returns before forgedOr is called, so an empty answer does not use up a forged state.
    if (updates.isEmpty()) {
        if (stream == Account) {
            return DevServer::Reply::result(tl::Ptr<tl::updates::TL_accountDifferenceEmpty>::create());
        }
        return DevServer::Reply::result(tl::Ptr<tl::updates::TL_userDifferenceEmpty>::create());
    }
    // In the example above, last 7 is below newest 8, so the answer is a slice with state 7.
    // Asking again from 7 yields 8 and a full difference.
    const bool slice = last < newest;
    const qint32 stateSeq = forgedOr(stream, slice ? last : newest);
    // One null is enough to have the whole answer written by hand, since the typed lists cannot
    // hold the unknown kind.
    if (updates.contains(nullptr)) {
        return withUnreadable(stream, slice, updates, seqs, stateSeq);
    }
    if (stream == Account) {
        if (slice) {
            auto answer = tl::Ptr<tl::updates::TL_accountDifferenceSlice>::create();
            answer->updates = listOf<tl::updates::TLAccountUpdate>(updates);
            answer->intermediateState = accountState(stateSeq);
            return DevServer::Reply::result(answer);
        }
        auto answer = tl::Ptr<tl::updates::TL_accountDifference>::create();
        answer->updates = listOf<tl::updates::TLAccountUpdate>(updates);
        answer->state = accountState(stateSeq);
        return DevServer::Reply::result(answer);
    }
    if (slice) {
        auto answer = tl::Ptr<tl::updates::TL_userDifferenceSlice>::create();
        answer->updates = listOf<tl::updates::TLUserUpdate>(updates);
        answer->mentionedUserEntities = noPeers();
        answer->intermediateState = userState(stateSeq);
        return DevServer::Reply::result(answer);
    }
    auto answer = tl::Ptr<tl::updates::TL_userDifference>::create();
    answer->updates = listOf<tl::updates::TLUserUpdate>(updates);
    answer->mentionedUserEntities = noPeers();
    answer->state = userState(stateSeq);
    return DevServer::Reply::result(answer);
}

// Writes the same answer that the typed branches of difference would give, field by field: type
// id, updates, the account's empty list or the user's peers, and last the state. A change of field
// order in the schema must be followed here.
DevServer::Reply UpdateStreams::withUnreadable(Stream stream, bool slice,
                                               const QList<tl::Ptr<tl::core::CVLObject>>& updates,
                                               const QList<qint32>& seqs, qint32 stateSeq) const
{
    tl::core::TLstream body;
    if (stream == Account) {
        body << qint32(slice ? tl::updates::TL_accountDifferenceSlice::TypeId
                             : tl::updates::TL_accountDifference::TypeId);
    } else {
        body << qint32(slice ? tl::updates::TL_userDifferenceSlice::TypeId
                             : tl::updates::TL_userDifference::TypeId);
    }
    body << qint32(VectorId) << qint32(updates.size());
    for (qsizetype i = 0; i < updates.size(); ++i) {
        if (updates.at(i).isNull()) {
            // A null update carries no seq of its own, so it comes from seqs, which runs parallel
            // to updates.
            body << qint32(UnknownKindId) << m_organizationId << seqs.at(i);
        } else {
            updates.at(i)->toStream(body);
        }
    }
    if (stream == Account) {
        body << qint32(VectorId) << qint32(0);
        accountState(stateSeq)->toStream(body);
    } else {
        noPeers()->toStream(body);
        userState(stateSeq)->toStream(body);
    }
    return DevServer::Reply::raw(DevServer::Reply::Result, body);
}

// Each call uses up one forged state, so an answer must call this only once. State and difference
// requests draw on the same count: with 2 set, the next two answers that carry a state get the
// forged seq, whichever kind they are.
qint32 UpdateStreams::forgedOr(Stream stream, qint32 seq)
{
    Behaviour& behaviour = m_streams[stream].behaviour;
    if (behaviour.forgedStates <= 0) {
        return seq;
    }
    --behaviour.forgedStates;
    return behaviour.forgedStateSeq;
}

} // namespace cvd::devserver
