#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QSharedPointer>
#include <QStringList>

namespace tl {
class TLInputPeer;
class TLPeer;
class TLMessage;
class TLUser;
namespace conversation {
class TLInputMediaType;
}
namespace messages {
class TLMessageDraft;
}
namespace reactions {
class TLMessageReactions;
}
} // namespace tl

namespace cvd::devserver {

class UpdateStreams;

// The server's side of chat histories: each chat's messages by id, answered in slices. A history
// request with a positive limit asks for the messages older than its offset id (0: the newest
// ones), a negative limit for those newer than it; the answer lists them newest first and is the
// complete kind when nothing is left beyond them in that direction. A messages request answers the
// ids the chat holds, a media request the pages of one kind of media older than its offset, a
// reactions request the reactions of the ids held. Read marks and drafts are kept per chat;
// deleted and hidden messages leave the store. Faults are data: a chat's requests fail with an
// error code a number of times.
class HistoryStore
{
public:
    explicit HistoryStore(FixtureTable* fixtures);

    // What the requests change goes into the user stream as the updates every signed-in session
    // of the account gets, and is pushed.
    void setUpdates(UpdateStreams* updates) { m_updates = updates; }

    // "chat <id>", "user <id>", "channel <id>", "anonymous <id>" or "bookmarks".
    static QString chatKey(const tl::TLInputPeer& peer);
    // The chat the input peer names; the saved messages for one that names none.
    static tl::Ptr<tl::TLPeer> peerOf(const tl::TLInputPeer& peer);

    void add(const QString& chat, const tl::Ptr<tl::TLMessage>& message);
    // The chat's history and messages requests fail with the error code the given number of times.
    void fail(const QString& chat, qint32 errorCode, int times = 1);

    // The chat's read mark, -1 before the first one.
    qint32 readMark(const QString& chat) const { return m_readMarks.value(chat, -1); }
    // The chat's saved draft; null before the first save.
    tl::Ptr<tl::messages::TLMessageDraft> draft(const QString& chat) const { return m_drafts.value(chat); }
    bool holds(const QString& chat, qint32 id) const { return m_chats.value(chat).contains(id); }
    // Who has read the message, in the order the read-status request answers them, with the users
    // that travel with the answer; a message without readers answers none.
    void setReaders(const QString& chat, qint32 id, const QList<qint32>& readers,
                    const QList<tl::Ptr<tl::TLUser>>& users = {});

    // "history <chat> <offset> <limit>", "messages <chat> <id,...>", "media <chat> <kind> <offset>
    // <limit>", "read <chat> <id>", "draft <chat> <kind>", "delete <chat> <id,...>", "hide <chat>
    // <id,...>", "reactions <chat> <id,...>", "react <chat> <id> <emoji,...>" and "readers <chat> <id>"
    // in the order the requests came; failed ones start with "failed ".
    const QStringList& events() const { return m_events; }

private:
    DevServer::Reply history(const QString& chat, qint32 offsetId, qint32 limit);
    DevServer::Reply media(const QString& chat, const tl::conversation::TLInputMediaType& type,
                           qint32 offsetId, qint32 limit);
    void setChangeHandlers(FixtureTable* fixtures);
    // The fault set for the chat, written down with the event; a result reply when there is none.
    DevServer::Reply fault(const QString& chat, const QString& event);
    // The message's reactions: those of the other users as stored, with the account's own added.
    tl::Ptr<tl::reactions::TLMessageReactions> reactions(const QString& chat,
                                                         const tl::TLMessage& message) const;
    // Logs the update under the user stream's next seq and pushes it.
    template <typename U> void publish(const tl::Ptr<U>& update);

    QMap<QString, QMap<qint32, tl::Ptr<tl::TLMessage>>> m_chats;
    QMap<QString, qint32> m_readMarks;
    QMap<QString, tl::Ptr<tl::messages::TLMessageDraft>> m_drafts;
    // The account's reactions by chat and message, the latest first.
    QMap<QString, QMap<qint32, QStringList>> m_ownReactions;
    struct Readers
    {
        QList<qint32> ids;
        QList<tl::Ptr<tl::TLUser>> users;
    };
    QMap<QString, QMap<qint32, Readers>> m_readers;
    CountedFaults<QString> m_faults;
    QStringList m_events;
    UpdateStreams* m_updates = nullptr;
};

} // namespace cvd::devserver
