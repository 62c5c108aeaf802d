#pragma once

#include "devserver/devserver.h"

#include <QtGlobal>

#include <functional>

namespace cvd::devserver {

class AccountBook;
class AccountSettingsStore;
class FixtureTable;
class UserStreams;

// Deleting an account and leaving a community. Either asks for the two-step password where the
// account has one, and for a second word where the account created chats or channels that others
// are in. A deleted account is forgotten with its keys, and the other members of the organization
// the user streams keep hear that its user was deleted; a community left tells the account's
// programs, and the account may sign up there again.
class AccountRemoval
{
public:
    // The refusal of what the account created and others are in (the chat or the channel
    // kind), in the organization or in any with 0; 0 when nothing holds it back.
    using CreatedChats = std::function<quint32(qint32 account, qint32 organizationId)>;

    AccountRemoval(FixtureTable* table, AccountBook* accounts, AccountSettingsStore* settings,
                   UserStreams* streams, CreatedChats createdChats);

private:
    // The refusal of a wrong or missing two-step password, with its hint.
    DevServer::Reply wrongPassword(qint32 accountId) const;
    // Tells every other member of the streams' organization that the account's user is gone.
    void tellDeleted(qint32 accountId);

    AccountBook* m_accounts;
    AccountSettingsStore* m_settings;
    UserStreams* m_streams;
    CreatedChats m_createdChats;
};

} // namespace cvd::devserver
