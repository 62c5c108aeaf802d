#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"

#include <QMap>
#include <QSharedPointer>
#include <QStringList>

namespace tl {
class TLInputPeer;
class TLMessage;
} // namespace tl

namespace cvd::devserver {

// The server's side of chat histories: each chat's messages by id, answered in slices. A history
// request with a positive limit asks for the messages older than its offset id (0: the newest
// ones), a negative limit for those newer than it; the answer lists them newest first and is the
// complete kind when nothing is left beyond them in that direction. A messages request answers the
// ids the chat holds. Faults are data: a chat's requests fail with an error code a number of times.
class HistoryStore
{
public:
    explicit HistoryStore(FixtureTable* fixtures);

    // "chat <id>", "user <id>", "channel <id>", "anonymous <id>" or "bookmarks".
    static QString chatKey(const tl::TLInputPeer& peer);

    void add(const QString& chat, const QSharedPointer<tl::TLMessage>& message);
    // The chat's history and messages requests fail with the error code the given number of times.
    void fail(const QString& chat, qint32 errorCode, int times = 1);

    // "history <chat> <offset> <limit>" and "messages <chat> <id,...>" in the order the requests
    // came; failed ones start with "failed ".
    const QStringList& events() const { return m_events; }

private:
    DevServer::Reply history(const QString& chat, qint32 offsetId, qint32 limit);

    QMap<QString, QMap<qint32, QSharedPointer<tl::TLMessage>>> m_chats;
    CountedFaults<QString> m_faults;
    QStringList m_events;
};

} // namespace cvd::devserver
