#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>

#include <functional>

namespace tl::core {
class CVLObject;
}

namespace tl {
class TL_mentionedUserEntities;
}

namespace cvd::devserver {

class FixtureTable;

// The account stream and the user stream of one organization as the back end keeps them: a
// sequence counter and a replay log each. State and difference requests are answered from the log
// from any sequence number, in slices when asked, or with the stream's missed-updates error below
// a horizon. Pushes take the logged updates by sequence number in the order given, so a test
// drops, reorders or repeats them by the list it passes. Transient containers are pushed as they
// come, with the useq the test gives.
class UpdateStreams
{
public:
    enum Stream
    {
        Account,
        User,
    };

    // How a stream answers its two requests.
    struct Behaviour
    {
        // A difference holds at most this many updates (0: all), the rest follow in later slices.
        qint32 sliceSize = 0;
        // A difference asked from a lower number is answered with the missed-updates error, at
        // most missedErrors times (-1: always).
        qint32 horizon = -1;
        qint32 missedErrors = -1;
        // Difference requests wait for releaseDifferences() instead of being answered.
        bool holdDifferences = false;
        // The first stateErrors state requests are answered with the error of the registry's code.
        qint32 stateErrorCode = 0;
        qint32 stateErrors = 0;
        // The next forgedStates answers that carry a state (state answers, differences that are
        // not empty) name forgedStateSeq as the stream's seq instead of the log's.
        qint32 forgedStateSeq = 0;
        qint32 forgedStates = 0;
        // The unread counts a user state answer carries; difference states carry none.
        qint32 dialogsUnread = 0;
        qint32 chatsUnread = 0;
        qint32 channelsUnread = 0;
        qint32 anonymousChatsUnread = 0;
    };

    // The id of an update kind no client knows, as a back end of a newer schema sends.
    static constexpr quint32 UnknownKindId = 0xdeadbeef;

    UpdateStreams(DevServer* server, FixtureTable* fixtures, qint32 organizationId);

    Behaviour& behaviour(Stream stream) { return m_streams[stream].behaviour; }
    qint32 organizationId() const { return m_organizationId; }
    // Logs the update under its own seq; the counter is the highest seq logged.
    void record(Stream stream, qint32 seq, tl::Ptr<tl::core::CVLObject> update);
    // Logs an update of UnknownKindId under the seq: push sends it alone in a full container, and a
    // difference that reaches it holds it in its place among the others, written as bytes.
    void recordUnreadable(Stream stream, qint32 seq);
    qint32 seq(Stream stream) const { return m_streams[stream].seq; }

    // One short container per listed seq, in list order.
    void push(Stream stream, const QList<qint32>& seqs);
    // One full container holding the listed updates; a user container names the peers given.
    void pushTogether(Stream stream, const QList<qint32>& seqs,
                      const tl::Ptr<tl::TL_mentionedUserEntities>& peers = {});
    void pushTransient(qint32 useq, const QList<tl::Ptr<tl::core::CVLObject>>& updates);
    // One full container of the stream holding an update of UnknownKindId, written as bytes.
    void pushUnreadable(Stream stream);
    void pushUnreadable(Stream stream, qint32 seq);

    // Answers the difference requests held so far from the log as it is now.
    void releaseDifferences();
    int heldDifferences() const { return int(m_held.size()); }

    // The seq of each difference request received, in order.
    QList<qint32> differencesAskedFrom(Stream stream) const { return m_streams[stream].asked; }
    int stateRequests(Stream stream) const { return m_streams[stream].stateRequests; }

private:
    struct Log
    {
        Behaviour behaviour;
        qint32 seq = 0;
        QMap<qint32, tl::Ptr<tl::core::CVLObject>> updates;
        QList<qint32> asked;
        int stateRequests = 0;
    };

    struct Held
    {
        Stream stream;
        qint32 from;
        DevServer::Call call;
    };

    // The organization of the request being answered is this stream's, or there is none.
    bool isOwn(Stream stream) const;
    DevServer::Reply state(Stream stream);
    DevServer::Reply difference(Stream stream, qint32 from);
    // The log with the updates of the caller's account alone merged in.
    DevServer::Reply onDifference(Stream stream, const DevServer::Call& call);
    // A difference or slice whose updates hold the unreadable ones (null) at their places.
    DevServer::Reply withUnreadable(Stream stream, bool slice,
                                    const QList<tl::Ptr<tl::core::CVLObject>>& updates,
                                    const QList<qint32>& seqs, qint32 stateSeq) const;
    // The seq an answer's state names: the forged one while forgeries remain.
    qint32 forgedOr(Stream stream, qint32 seq);

    DevServer* m_server;
    FixtureTable* m_fixtures;
    qint32 m_organizationId;
    Log m_streams[2];
    QList<Held> m_held;
};

} // namespace cvd::devserver
