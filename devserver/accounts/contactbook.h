#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

namespace tl {
class TLUser;
}
namespace tl::contacts {
class TL_contacts;
}

namespace cvd::devserver {

class AccountBook;
class UserStreams;
class FixtureTable;

// What each account changed of its contacts: the names it gave them, the users it added (known
// users, or found by phone or e-mail) and those it removed. Each change goes to the account's
// sessions as the update a server sends, in its user stream; the users themselves are described
// by the owner.
class ContactBook
{
public:
    // The user as the account sees it; null for a user that does not exist.
    using Describe = std::function<tl::Ptr<tl::TLUser>(qint32 account, qint32 userId)>;
    // The user with the phone (digits only) or the e-mail; 0 when there is none.
    using Find = std::function<qint32(const QString& phoneDigits, const QString& email)>;

    ContactBook(FixtureTable* table, AccountBook* accounts, UserStreams* streams, Describe describe,
                Find find);

    // The account's contacts as the list gives them, with its own changes applied.
    void apply(qint32 account, tl::contacts::TL_contacts* list) const;
    // The user is among the account's contacts from the start, telling nobody.
    void keep(qint32 account, qint32 userId) { m_added[account].insert(userId); }
    // Whether the account gave the user names of its own as a contact.
    bool namesOwn(qint32 account, qint32 userId) const { return m_names.value(account).contains(userId); }

private:
    using Names = QPair<QString, QString>;

    DevServer::Reply add(const DevServer::Call& call);
    DevServer::Reply edit(const DevServer::Call& call);
    DevServer::Reply remove(const DevServer::Call& call);
    DevServer::Reply import(const DevServer::Call& call);
    // Takes the user among the account's contacts under the names and tells the account.
    void take(qint32 account, qint32 userId, const QString& firstName, const QString& lastName);
    void tellLink(qint32 account, qint32 userId, bool contact);

    AccountBook* m_accounts;
    UserStreams* m_streams;
    Describe m_describe;
    Find m_find;
    QHash<qint32, QHash<qint32, Names>> m_names;
    QHash<qint32, QSet<qint32>> m_added;
    QHash<qint32, QSet<qint32>> m_removed;
};

} // namespace cvd::devserver
