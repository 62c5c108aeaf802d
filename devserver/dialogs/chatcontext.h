#pragma once

#include "devserver/accounts/userstreams.h"
#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QString>

#include <functional>

namespace tl {
class TL_mentionedUserEntities;
class TLMessage;
class TLPeer;
class TLUser;
} // namespace tl

namespace cvd::devserver {

class AccountBook;
class FixtureTable;
class SentMedia;

// What the chat stores of one organization share: who asks there, the accounts' user streams, the
// media kept, who a user is to an account, the aliases taken and how a new link reaches the user.
// The dialogs own it and hand it to each store beside them.
class ChatContext
{
public:
    ChatContext(DevServer* server, const FixtureTable* fixtures, const AccountBook* accounts,
                qint32 organizationId);

    qint32 organizationId() const { return m_organizationId; }
    // The organization the request being answered was made in.
    qint32 askedIn() const;
    // Whether the request being answered was made in this organization.
    bool isOwn() const { return askedIn() == m_organizationId; }
    // The caller's account, 0 for a key signed in to none.
    qint32 accountOf(const DevServer::Call& call) const;
    // Whether the account is registered in the organization.
    bool isMemberHere(qint32 account) const;

    UserStreams* streams() { return &m_streams; }
    const UserStreams* streams() const { return &m_streams; }
    // The message as the next of the account's stream; the random id goes back to its sender.
    void deliver(qint32 account, const tl::Ptr<tl::TLMessage>& message, qint64 randomId,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // What the account learns of a read: its own of that many messages, the other side's with none.
    void announceRead(qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 readUntil, qint32 read);

    // Sent media is kept by the given keeper; without one, messages with media are refused.
    void keepMediaWith(SentMedia* media) { m_media = media; }
    SentMedia* media() const { return m_media; }
    // Who a user is to the account; null until a describer is given.
    void describeUsers(std::function<tl::Ptr<tl::TLUser>(qint32 account, qint32 userId)> describe)
    {
        m_describeUser = std::move(describe);
    }
    tl::Ptr<tl::TLUser> describeUser(qint32 account, qint32 userId) const;
    // Whether an alias names somebody or something other than the owner; none is taken until a
    // check is given.
    void checkAliasesWith(std::function<bool(const QString& alias, qint32 owner)> taken)
    {
        m_aliasTaken = std::move(taken);
    }
    bool aliasTaken(const QString& alias, qint32 owner) const
    {
        return m_aliasTaken && m_aliasTaken(alias, owner);
    }
    // Each new invitation or call link, with what it leads to, as a user would get it to pass on.
    void tellLinks(std::function<void(const QString& what, const QString& link)> tell)
    {
        m_tellLink = std::move(tell);
    }
    // Tells the link of the organization's path and token.
    void tellLink(const QString& what, const QString& path, const QString& token) const;

private:
    const FixtureTable* m_fixtures;
    const AccountBook* m_accounts;
    qint32 m_organizationId;
    UserStreams m_streams;
    SentMedia* m_media = nullptr;
    std::function<tl::Ptr<tl::TLUser>(qint32, qint32)> m_describeUser;
    std::function<bool(const QString&, qint32)> m_aliasTaken;
    std::function<void(const QString&, const QString&)> m_tellLink;
};

} // namespace cvd::devserver
