#pragma once

#include "devserver/devserver.h"

#include <QtGlobal>

#include <functional>

namespace cvd::devserver {

class AccountBook;
class AccountSettingsStore;
class FixtureTable;

// Deleting an account and leaving a community. Either asks for the two-step password where the
// account has one, and for a second word where the account created chats or channels that others
// are in. A deleted account is forgotten with its keys; a community left tells the account's
// programs, and the account may sign up there again.
class AccountRemoval
{
public:
    // The refusal of what the account created and others are in (the chat or the channel
    // kind), in the organization or in any with 0; 0 when nothing holds it back.
    using CreatedChats = std::function<quint32(qint32 account, qint32 organizationId)>;

    AccountRemoval(FixtureTable* table, AccountBook* accounts, AccountSettingsStore* settings,
                   CreatedChats createdChats);

private:
    // The refusal of a wrong or missing two-step password, with its hint.
    DevServer::Reply wrongPassword(qint32 accountId) const;

    AccountBook* m_accounts;
    AccountSettingsStore* m_settings;
    CreatedChats m_createdChats;
};

} // namespace cvd::devserver
