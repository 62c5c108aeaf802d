/*
 * Wraps new messages and reads as updates for the accounts' streams and answers who is calling and
 * from where. Both kinds of update leave through the shared m_streams. The questions about the
 * caller rest on the fixture table and the account book, while describeUser and tellLink depend on
 * callbacks set later and give null or do nothing until then.
 */
#include "devserver/dialogs/chatcontext.h"

#include "devserver/accounts/accountbook.h"
#include "devserver/fixturetable.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <algorithm>

namespace cvd::devserver {

ChatContext::ChatContext(DevServer* server, const FixtureTable* fixtures, const AccountBook* accounts,
                         qint32 organizationId)
    : m_fixtures(fixtures)
    , m_accounts(accounts)
    , m_organizationId(organizationId)
    , m_streams(server, accounts, organizationId)
{}

// Takes the request recorded last, so at least one must have been received; Qt's last() may not be
// called on an empty list.
qint32 ChatContext::askedIn() const
{
    return m_fixtures->received().last().organizationId;
}

qint32 ChatContext::accountOf(const DevServer::Call& call) const
{
    return m_accounts->accountOf(call);
}

bool ChatContext::isMemberHere(qint32 account) const
{
    const AccountBook::Account* found = m_accounts->account(account);
    return found != nullptr && std::ranges::any_of(found->organizations, [this](const auto& membership) {
               return membership.organizationId == m_organizationId && membership.registered &&
                      !membership.invited;
           });
}

void ChatContext::deliver(qint32 account, const tl::Ptr<tl::TLMessage>& message, qint64 randomId,
                          const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateNewMessage>::create();
    update->message = message;
    update->randomId = randomId;
    m_streams.deliverNext(account, update, entities);
}

void ChatContext::announceRead(qint32 account, const tl::Ptr<tl::TLPeer>& peer, qint32 readUntil, qint32 read)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateReadHistory>::create();
    update->peer = peer;
    update->readUntil = readUntil;
    // Reading 3 messages is sent as -3; a read of 0 leaves the count as it is.
    update->unreadDelta = -read;
    m_streams.deliverNext(account, update);
}

tl::Ptr<tl::TLUser> ChatContext::describeUser(qint32 account, qint32 userId) const
{
    return m_describeUser ? m_describeUser(account, userId) : nullptr;
}

void ChatContext::tellLink(const QString& what, const QString& path, const QString& token) const
{
    if (m_tellLink) {
        // arg(path, token) fills both markers in one pass, so a percent sign in the path is not
        // taken for a marker.
        m_tellLink(what, QStringLiteral("corvani:///org/%1/%2/%3").arg(m_organizationId).arg(path, token));
    }
}

} // namespace cvd::devserver
