/*
 * Answers the four contact requests by changing three per-account tables, and lays those tables
 * over a contact list when one is prepared. A handler resolves the account from the call, checks
 * its input, changes the tables and only then announces the result through the user streams.
 * Adding and importing share one path that moves a user from the removed set to the added one;
 * deleting moves them back, so no request leaves an id in both sets. The tables live in memory, as
 * long as the object.
 */
#include "devserver/accounts/contactbook.h"

#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/userstreams.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::devserver {

namespace {

// Keeps the digits and drops everything else, so "+1 (555) 010-20" becomes "155501020". A phone
// without digits gives an empty string, which is still passed on to the lookup beside the e-mail.
QString digitsOf(const QString& phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits;
}

} // namespace

// The handlers capture this, so the object has to stay alive and in place while the table can
// still call them. The table is used only here and not kept.
ContactBook::ContactBook(FixtureTable* table, AccountBook* accounts, UserStreams* streams, Describe describe,
                         Find find)
    : m_accounts(accounts)
    , m_streams(streams)
    , m_describe(std::move(describe))
    , m_find(std::move(find))
{
    table->setHandler(tl::contacts::TLPAddContact::TypeId,
                      [this](const DevServer::Call& call) { return add(call); });
    table->setHandler(tl::contacts::TLPEditContact::TypeId,
                      [this](const DevServer::Call& call) { return edit(call); });
    table->setHandler(tl::contacts::TLPDeleteContacts::TypeId,
                      [this](const DevServer::Call& call) { return remove(call); });
    table->setHandler(tl::contacts::TLPImportContacts::TypeId,
                      [this](const DevServer::Call& call) { return import(call); });
}

// Works in three passes whose order matters: the first two settle which ids are contacts and
// collect them in listed, and the third uses that set to decide which users stay. With contacts 5
// and 7 given, 7 removed and 5 and 9 added, 7 is dropped, 5 is skipped as a duplicate and 9 is
// appended.
void ContactBook::apply(qint32 account, tl::contacts::TL_contacts* list) const
{
    const QSet<qint32> removed = m_removed.value(account);
    QSet<qint32> listed;
    // Runs from the end so that removing an entry does not shift the ones still to be visited.
    for (qsizetype i = list->contacts.size() - 1; i >= 0; --i) {
        const qint32 id = list->contacts.at(i)->userId.value;
        if (removed.contains(id)) {
            list->contacts.removeAt(i);
        } else {
            listed.insert(id);
        }
    }
    // A user that cannot be described is left out altogether, so no contact is appended without
    // its user. The set gives no fixed order for the appended ones.
    for (const qint32 id : m_added.value(account)) {
        if (listed.contains(id) || removed.contains(id)) {
            continue;
        }
        if (tl::Ptr<tl::TLUser> user = m_describe(account, id)) {
            auto contact = tl::Ptr<tl::TL_contact>::create();
            contact->userId = id;
            list->contacts.append(contact);
            list->users.append(user);
            listed.insert(id);
        }
    }
    const QHash<qint32, Names> names = m_names.value(account);
    // Drops the users no remaining contact refers to, then writes the account's own names over the
    // rest. Entries that are not a TL_user are left as they are.
    for (qsizetype i = list->users.size() - 1; i >= 0; --i) {
        const auto user = list->users.at(i).dynamicCast<tl::TL_user>();
        if (!user) {
            continue;
        }
        if (!listed.contains(user->id.value)) {
            list->users.removeAt(i);
            continue;
        }
        if (const auto found = names.constFind(user->id.value); found != names.cend()) {
            user->firstName = found->first;
            user->lastName = found->second;
        }
    }
}

// A blank first name is accepted here, unlike in edit: the user becomes a contact and no names are
// stored.
DevServer::Reply ContactBook::add(const DevServer::Call& call)
{
    const auto request = readRequest<tl::contacts::TLPAddContact>(call);
    const qint32 account = m_accounts->accountOf(call);
    const qint32 user = request.userId.value;
    if (account == 0 || user == account || !m_describe(account, user)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    take(account, user, request.firstName.toQString(), request.lastName.toQString());
    return done();
}

// The user need not be in the added set, since a contact may come from the list given to apply.
// The first name must hold more than spaces but is stored untrimmed; the last name may be empty.
// The contact link does not change, so only the names are announced.
DevServer::Reply ContactBook::edit(const DevServer::Call& call)
{
    const auto request = readRequest<tl::contacts::TLPEditContact>(call);
    const qint32 account = m_accounts->accountOf(call);
    const qint32 user = request.userId.value;
    const QString firstName = request.firstName.toQString();
    if (account == 0 || user == account || firstName.trimmed().isEmpty() || !m_describe(account, user)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    m_names[account].insert(user, {firstName, request.lastName.toQString()});
    m_streams->announceUpdate(account, [&](qint32 organizationId, qint32 seq) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateEditContact>::create();
        update->organizationId = organizationId;
        update->userId = user;
        update->firstName = firstName;
        update->lastName = request.lastName;
        update->seq = seq;
        return update;
    });
    return done();
}

DevServer::Reply ContactBook::remove(const DevServer::Call& call)
{
    const auto request = readRequest<tl::contacts::TLPDeleteContacts>(call);
    const qint32 account = m_accounts->accountOf(call);
    if (account == 0 || request.userIds.isEmpty()) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The names go too, so adding the user again with a blank first name does not bring the old
    // ones back. Ids are not looked up first, and an id given twice is announced twice, each time
    // with its own seq.
    for (const auto& id : request.userIds) {
        const qint32 user = id.value;
        m_added[account].remove(user);
        m_names[account].remove(user);
        m_removed[account].insert(user);
        tellLink(account, user, false);
    }
    return done();
}

// An entry that is unreadable, matches nobody or matches the account itself is skipped without
// failing the request. Three entries with one unknown phone give two imported contacts, each tied
// to its entry by the clientId.
DevServer::Reply ContactBook::import(const DevServer::Call& call)
{
    const auto request = readRequest<tl::contacts::TLPImportContacts>(call);
    const qint32 account = m_accounts->accountOf(call);
    if (account == 0) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    auto answer = tl::Ptr<tl::contacts::TL_importedContacts>::create();
    for (const auto& entry : request.contacts) {
        const tl::TL_inputContact* contact = entry ? entry->asInputContact() : nullptr;
        if (contact == nullptr) {
            continue;
        }
        const qint32 user = m_find(digitsOf(contact->phone.toQString()), contact->email.toQString());
        tl::Ptr<tl::TLUser> found =
            user != 0 && user != account ? m_describe(account, user) : tl::Ptr<tl::TLUser>();
        if (!found) {
            continue;
        }
        take(account, user, contact->firstName.toQString(), contact->lastName.toQString());
        auto imported = tl::Ptr<tl::contacts::TL_importedContact>::create();
        imported->userId = user;
        imported->clientId = contact->clientId;
        answer->imported.append(imported);
        // The user was described before take stored the names, so they are copied in here for the
        // answer to carry them.
        if (const auto plain = found.dynamicCast<tl::TL_user>()) {
            plain->firstName = contact->firstName;
            plain->lastName = contact->lastName;
        }
        answer->users.append(found);
    }
    return DevServer::Reply::result(answer);
}

// Changes the tables before announcing anything. With the stream at seq 4, a named user gives the
// names as 5 and the link as 6; a blank first name gives only the link, as 5, and leaves earlier
// names alone.
void ContactBook::take(qint32 account, qint32 userId, const QString& firstName, const QString& lastName)
{
    m_removed[account].remove(userId);
    m_added[account].insert(userId);
    if (!firstName.trimmed().isEmpty()) {
        m_names[account].insert(userId, {firstName, lastName});
        m_streams->announceUpdate(account, [&](qint32 organizationId, qint32 seq) {
            auto update = tl::Ptr<tl::updates::TL_userUpdateEditContact>::create();
            update->organizationId = organizationId;
            update->userId = userId;
            update->firstName = firstName;
            update->lastName = lastName;
            update->seq = seq;
            return update;
        });
    }
    tellLink(account, userId, true);
}

// The flag is the state after the change: true from take, false from remove. The update is built
// inside the callback because its seq is known only there.
void ContactBook::tellLink(qint32 account, qint32 userId, bool contact)
{
    m_streams->announceUpdate(account, [&](qint32 organizationId, qint32 seq) {
        auto link = tl::Ptr<tl::contacts::TL_link>::create();
        link->myContact = contact;
        auto update = tl::Ptr<tl::updates::TL_userUpdateContactLink>::create();
        update->organizationId = organizationId;
        update->userId = userId;
        update->link = link;
        update->seq = seq;
        return update;
    });
}

} // namespace cvd::devserver
