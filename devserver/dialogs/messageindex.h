#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLMessage;
class TL_mentionedUserEntities;
} // namespace tl

namespace cvd::devserver {

// The server's message searches: messages listed with their chat (a key of HistoryStore::chatKey)
// and the text they are found by, answered a page at a time in the listed order with the count of
// hits and the peers the test gives. The search of all chats answers from every chat, whatever its
// filters; the search of one chat only from that chat. Faults are data.
class MessageIndex
{
public:
    explicit MessageIndex(FixtureTable* fixtures);

    void add(const QString& chat, const QString& text, tl::Ptr<tl::TLMessage> message)
    {
        m_messages.add(text, {chat, std::move(message)});
    }
    // The peers every answer carries.
    void setPeers(tl::Ptr<tl::TL_mentionedUserEntities> peers) { m_peers = std::move(peers); }
    void fail(qint32 errorCode, int times = 1) { m_messages.fail(errorCode, times); }

    // "all <query> <offset> <limit> <filter,...>" (filters "dialogs", "regular", "channels",
    // "anonymous") and "chat <chat> <query> <offset> <limit>" in the order the requests came;
    // failed ones start with "failed ".
    const QStringList& events() const { return m_messages.events(); }

private:
    struct Entry
    {
        QString chat;
        tl::Ptr<tl::TLMessage> message;
    };

    DevServer::Reply answer(const PagedSearch<Entry>::Page& page) const;

    PagedSearch<Entry> m_messages;
    tl::Ptr<tl::TL_mentionedUserEntities> m_peers;
};

} // namespace cvd::devserver
