/*
 * Wires up the demo world of the development server: a few fixed people, two organizations, chats,
 * a bot, meetings and calls, kept by stores that hang on the fixture table. The constructor
 * connects the stores to each other, fills them with content and then registers handlers for
 * requests that need several stores at once. Helpers at the top turn the fixed tables into
 * protocol objects, with times counted back from the moment they run. Conferences join in later
 * through holdConferences; a null m_conferences is treated as having no service, and answers about
 * running calls are then empty.
 */
#include "devserver/demo/demoaccount.h"

#include "devserver/calls/conferenceservice.h"
#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/accountdrafts.h"
#include "devserver/dialogs/accountprofiles.h"
#include "devserver/dialogs/anonymousgroups.h"
#include "devserver/dialogs/conversationentry.h"
#include "devserver/dialogs/groupchatcreation.h"
#include "devserver/dialogs/groupchatroles.h"
#include "devserver/dialogs/shownmessage.h"
#include "devserver/files/demophotos.h"
#include "devserver/files/demorecordings.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/administration.h"
#include "tl/generated/alias.h"
#include "tl/generated/auth.h"
#include "tl/generated/bot.h"
#include "tl/generated/business.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/categories.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/organization.h"
#include "tl/generated/reactions.h"
#include "tl/generated/search.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace cvd::devserver {

namespace {

namespace org = tl::organization;
namespace meeting = tl::calls::scheduled::meeting;

// The demo's two organizations hold these people besides the account's own user; each has a
// conversation with it that ends with the message given.
struct DemoPerson
{
    // 3 is the Demo Clinic and 4 the Demo Studio, the ids that addPeople uses for the accounts'
    // memberships. Lists made for an organization take the rows whose id matches.
    qint32 organizationId;
    qint32 id;
    const char* firstName;
    const char* lastName;
    // Minutes since the person was last seen, 0 while online.
    qint32 seenMinutesAgo;
    const char* lastMessage;
    // True when the account's own user wrote the last message. It also settles the unread state: a
    // message from the person counts as one unread, one from the account as none.
    bool lastMessageOutgoing;
    qint32 lastMessageMinutesAgo;
};

constexpr DemoPerson People[] = {
    {3, 2001, "Alice", "Moreau", 0, "The results are in, see you at ten.", false, 5},
    {3, 2002, "Ben", "Okafor", 20, "Thanks, I will pass it on.", true, 40},
    {3, 2003, "Clara", "Nguyen", 60 * 26, "Can we move the appointment to Friday?", false, 60 * 24},
    {4, 2101, "Dmitri", "Lang", 0, "The second draft is in the shared folder.", false, 12},
    {4, 2102, "Eva", "Santos", 90, "Looks good to me.", true, 60 * 3},
};

// A category's id is its place here counted from 1, so Health is 1 and Education 2. The id list,
// the category objects and the name lookup in businessHooks all count this way; a new entry
// belongs at the end, or the existing ids shift.
constexpr const char* BusinessCategories[] = {"Health", "Education"};

// Seconds since the epoch, the given minutes back. A negative count looks ahead: minutesAgo(-5) is
// now plus 300 seconds, which is how the online statuses get their expiry.
qint32 minutesAgo(qint32 minutes)
{
    return qint32(QDateTime::currentSecsSinceEpoch()) - minutes * 60;
}

// The organization a request came in, as the table wrote it down.
qint32 organizationOf(const FixtureTable* table)
{
    // Reads the newest entry of the table's record of requests, so it is meant to be called while
    // that request is being handled. The record must not be empty, which holds inside a handler
    // because the table has written the request down by then.
    return table->received().last().organizationId;
}

// Zero minutes means online, given as a status that expires five minutes from now. Another count
// becomes an offline status with the time last seen: Ben, at 20, was last online 1200 seconds
// before the answer is built.
tl::Ptr<tl::TLUserStatus> statusOf(const DemoPerson& person)
{
    if (person.seenMinutesAgo == 0) {
        auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
        online->expires = minutesAgo(-5);
        return online;
    }
    auto offline = tl::Ptr<tl::TL_userStatusOffline>::create();
    offline->wasOnline = minutesAgo(person.seenMinutesAgo);
    return offline;
}

// The accounts that are people of the demo themselves; every other account is itself
// (selfIdentityOf) and knows the demo user's people.
struct DemoIdentity
{
    qint32 id;
    const char* firstName;
    const char* lastName;
    const char* email;
};

constexpr DemoIdentity DemoUser{DemoAccount::AccountId, "Demo", "User", "demo@example.org"};
constexpr DemoIdentity Colleague{DemoAccount::ColleagueId, "Grace", "Hill", "grace@example.org"};
constexpr DemoIdentity Nurse{DemoAccount::NurseId, "Iris", "Park", "iris@example.org"};

// Falls back to the demo user for an id that is neither the nurse's nor the colleague's. Code that
// has to tell a demo person from another account asks isDemoPerson first, as selfIdentityOf does.
const DemoIdentity& identityOf(qint32 accountId)
{
    if (accountId == Nurse.id) {
        return Nurse;
    }
    return accountId == Colleague.id ? Colleague : DemoUser;
}

// The name the account goes by: the one it saved with its personal info, else the demo's.
QString firstNameOf(const DemoIdentity& identity, const AccountDialogs& dialogs)
{
    // Null means that nothing was saved, and then the constant table supplies the name. A saved
    // info wins as it is, even if the name in it is empty.
    const tl::Ptr<tl::TL_userInfo> saved = dialogs.profiles()->userInfoOf(identity.id);
    return saved ? saved->realFirstName.toQString() : QString::fromLatin1(identity.firstName);
}

QString lastNameOf(const DemoIdentity& identity, const AccountDialogs& dialogs)
{
    const tl::Ptr<tl::TL_userInfo> saved = dialogs.profiles()->userInfoOf(identity.id);
    return saved ? saved->realLastName.toQString() : QString::fromLatin1(identity.lastName);
}

tl::Ptr<tl::TLPhoto> photoOf(const DemoIdentity& identity, const AccountDialogs& dialogs)
{
    const tl::Ptr<tl::TLPhoto> photo = dialogs.profiles()->profilePhotoOf(identity.id);
    // The empty photo is converted to the base pointer type by hand, because both branches of the
    // conditional need a common type.
    return photo ? photo : tl::Ptr<tl::TLPhoto>(tl::Ptr<tl::TL_photoEmpty>::create());
}

// Who the signed-in account is: one of the demo's people, else an account of its own, named as it
// registered (or as it saved its personal info) and with its own e-mail address.
struct SelfIdentity
{
    qint32 id = 0;
    QString firstName;
    QString lastName;
    QString email;
};

bool isDemoPerson(qint32 accountId)
{
    return accountId == DemoUser.id || accountId == Colleague.id || accountId == Nurse.id;
}

// Two paths by kind of account. A demo person takes the names from the saved personal info or else
// the table, and the e-mail address from the table alone. Another account starts from the account
// book and has its names replaced by the saved info, if there is any, while the address stays the
// book's. An id unknown to both comes back with empty names and address.
SelfIdentity selfIdentityOf(qint32 accountId, const AccountDialogs& dialogs, const AccountBook& accounts)
{
    SelfIdentity self;
    if (isDemoPerson(accountId)) {
        const DemoIdentity& demo = identityOf(accountId);
        self = {demo.id, firstNameOf(demo, dialogs), lastNameOf(demo, dialogs),
                QString::fromLatin1(demo.email)};
        return self;
    }
    self.id = accountId;
    if (const AccountBook::Account* account = accounts.account(accountId)) {
        self.firstName = account->firstName;
        self.lastName = account->lastName;
        self.email = account->email;
    }
    if (const tl::Ptr<tl::TL_userInfo> saved = dialogs.profiles()->userInfoOf(accountId)) {
        self.firstName = saved->realFirstName.toQString();
        self.lastName = saved->realLastName.toQString();
    }
    return self;
}

// The user signed in, with the phone number the account signed in by; none for an account of an
// e-mail address alone.
tl::Ptr<tl::TL_userSelf> selfUser(qint32 accountId, qint32 organizationId, const AccountDialogs& dialogs,
                                  const AccountBook& accounts)
{
    const SelfIdentity identity = selfIdentityOf(accountId, dialogs, accounts);
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = identity.id;
    self->username = dialogs.profiles()->usernameOf(identity.id);
    self->organizationId = organizationId;
    self->firstName = identity.firstName;
    self->lastName = identity.lastName;
    // The phone number is read from the account book for the demo people too, since their table
    // holds none. An account missing from the book gets an empty number.
    const AccountBook::Account* account = accounts.account(accountId);
    self->phone = account != nullptr ? account->phone : QString();
    self->email = identity.email;
    const tl::Ptr<tl::TLPhoto> photo = dialogs.profiles()->profilePhotoOf(identity.id);
    self->photo = photo ? photo : tl::Ptr<tl::TLPhoto>(tl::Ptr<tl::TL_photoEmpty>::create());
    auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
    online->expires = minutesAgo(-5);
    self->status = online;
    // A default. The handlers for users and full users replace it with what m_settings holds for
    // the account and organization, which this free function cannot reach.
    self->statusPrivacy = tl::Ptr<tl::TL_userStatusPrivacyForAll>::create();
    return self;
}

// The status each demo account shows the asker, by account.
using StatusShown = std::function<tl::Ptr<tl::TLUserStatus>(qint32 account)>;

// One demo account's user as the other sees it: a mutual contact with the status it shows.
tl::Ptr<tl::TL_user> userOf(const DemoIdentity& identity, qint32 organizationId, const StatusShown& shown,
                            const AccountDialogs& dialogs)
{
    // Names and photo follow what the person saved, while the e-mail address stays the table's.
    // The status comes from the callback, asked with this person's id, so one person can look
    // online to one asker and not to another.
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = identity.id;
    user->username = dialogs.profiles()->usernameOf(identity.id);
    user->organizationId = organizationId;
    user->firstName = firstNameOf(identity, dialogs);
    user->lastName = lastNameOf(identity, dialogs);
    // Derived from the id, so the hash is the same in each answer and for each asker and needs no
    // storage. The id is widened first, so the product is computed in 64 bits.
    user->accessHash = qint64(identity.id) * 7919;
    user->email = QString::fromLatin1(identity.email);
    user->photo = photoOf(identity, dialogs);
    user->status = shown(identity.id);
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = true;
    link->foreignContact = true;
    user->link = link;
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// Everything here comes from the row: no saved name, photo or username is looked up, and the
// status follows seenMinutesAgo whoever asks. That is why this overload needs neither the dialogs
// nor a status callback.
tl::Ptr<tl::TL_user> userOf(const DemoPerson& person)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = person.id;
    user->organizationId = person.organizationId;
    user->firstName = QString::fromLatin1(person.firstName);
    user->lastName = QString::fromLatin1(person.lastName);
    // The same rule as for the demo accounts: Alice's id 2001 gives 2001 * 7919 = 15845919.
    user->accessHash = qint64(person.id) * 7919;
    user->email = QStringLiteral("%1@example.org").arg(QString::fromLatin1(person.firstName).toLower());
    user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    user->status = statusOf(person);
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = true;
    link->foreignContact = true;
    user->link = link;
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// The helper bot's commands with what it answers to each.
struct BotCommand
{
    const char* command;
    const char* description;
    const char* answer;
};

// A new row appears in the bot's info and is answered by botAnswer without further code. The text
// of the help row names the commands by hand, so it has to be brought up to date along with the
// rows.
constexpr BotCommand BotCommands[] = {
    {"help", "What I can do", "I answer /hours, /forum and /help."},
    {"hours", "Opening hours", "The clinic is open from 8:00 to 18:00 on weekdays."},
    {"forum", "The public forum",
     "Questions about the clinic are answered in the public forum @healthforum."},
};

// The bot looks the same to everyone except for its state, which started decides. Callers pass
// whether m_botStarted holds the asking account, so the state differs between accounts although
// there is one bot.
tl::Ptr<tl::TL_userBot> botUser(bool started)
{
    auto info = tl::Ptr<tl::bot::TL_botInfo>::create();
    info->about = QStringLiteral("The clinic's helper");
    info->description = QStringLiteral("Answers questions about the clinic.");
    for (const BotCommand& entry : BotCommands) {
        auto command = tl::Ptr<tl::bot::TL_command>::create();
        command->command = QString::fromLatin1(entry.command);
        command->description = QString::fromLatin1(entry.description);
        info->supportedCommands.append(command);
    }
    auto bot = tl::Ptr<tl::TL_userBot>::create();
    bot->id = DemoAccount::BotId;
    bot->organizationId = DemoAccount::ClinicId;
    bot->accessHash = qint64(DemoAccount::BotId) * 7919;
    bot->alias = QString::fromLatin1(DemoAccount::BotAlias);
    bot->firstName = QStringLiteral("Clinic");
    bot->lastName = QStringLiteral("Helper");
    bot->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    bot->info = info;
    if (started) {
        bot->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
    } else {
        bot->state = tl::Ptr<tl::bot::TL_botStateStopped>::create();
    }
    return bot;
}

// What the bot answers to a text written to it; nothing before it is started.
QString botAnswer(bool started, const QString& text)
{
    if (!started) {
        return {};
    }
    // Takes the first word of the trimmed text, so "/hours today" is read as /hours. The match
    // needs the slash and the exact spelling: "hours" and "/Hours" both end at the fallback text
    // below.
    const QString command = text.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const BotCommand& entry : BotCommands) {
        if (command == QLatin1Char('/') + QLatin1String(entry.command)) {
            return QString::fromLatin1(entry.answer);
        }
    }
    return QStringLiteral("I do not know that one. Try /help.");
}

// Fills the personal info from the names the account goes by. The handler for full users replaces
// this info as a whole once the account has saved its own, so the about text and the unset gender
// and birthday show until then.
tl::Ptr<tl::TL_userFull> selfFull(qint32 accountId, qint32 organizationId, const AccountDialogs& dialogs,
                                  const AccountBook& accounts)
{
    const SelfIdentity identity = selfIdentityOf(accountId, dialogs, accounts);
    auto info = tl::Ptr<tl::TL_userInfo>::create();
    info->realFirstName = identity.firstName;
    info->realLastName = identity.lastName;
    info->gender = tl::Ptr<tl::TL_genderNotSpecified>::create();
    info->birthday = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    info->email = identity.email;
    info->about = isDemoPerson(accountId) ? QStringLiteral("Tries things out.") : QString();
    auto full = tl::Ptr<tl::TL_userFull>::create();
    full->user = selfUser(accountId, organizationId, dialogs, accounts);
    full->info = info;
    return full;
}

// Whether the account has one of the organization's people among its contacts and chats.
bool knowsPerson(const DemoPerson& person, qint32 accountId, qint32 organizationId)
{
    // The colleague and the nurse know nobody from the table, in whichever organization they ask;
    // another account, the demo user included, knows the rows of the organization asked for.
    // Contacts, conversations, the unread count and the message search all go through this test,
    // which keeps them in agreement with each other.
    return person.organizationId == organizationId && accountId != Colleague.id && accountId != Nurse.id;
}

qint32 unreadWith(const DemoPerson& person)
{
    // Has to match isUnread in lastMessageWith: each of these conversations holds one message,
    // unread if the person wrote it.
    return person.lastMessageOutgoing ? 0 : 1;
}

qint32 unreadWithPeople(qint32 accountId, qint32 organizationId)
{
    // For the demo user the sum is 2 in organization 3, where Alice and Clara wrote last and Ben
    // did not, and 1 in organization 4, from Dmitri. For the colleague and the nurse it is 0,
    // since they know none of these people.
    qint32 unread = 0;
    for (const DemoPerson& person : People) {
        unread += knowsPerson(person, accountId, organizationId) ? unreadWith(person) : 0;
    }
    return unread;
}

// The people of the organization, with the dialog partners among the demo accounts; the colleague
// knows the demo user alone.
tl::Ptr<tl::contacts::TL_contacts> contactsOf(qint32 accountId, qint32 organizationId,
                                              const QList<qint32>& partners, const StatusShown& shown,
                                              const AccountDialogs* dialogs, const ContactBook* changes)
{
    // Dialog partners come first, then the people of the table. Each contact's user goes into the
    // same answer, so the client can show the name without a second request.
    auto answer = tl::Ptr<tl::contacts::TL_contacts>::create();
    for (const qint32 partner : partners) {
        // The bot is a chat, not a contact.
        if (partner == DemoAccount::BotId) {
            continue;
        }
        auto contact = tl::Ptr<tl::TL_contact>::create();
        contact->userId = partner;
        contact->mutual = true;
        answer->contacts.append(contact);
        answer->users.append(userOf(identityOf(partner), organizationId, shown, *dialogs));
    }
    for (const DemoPerson& person : People) {
        if (!knowsPerson(person, accountId, organizationId)) {
            continue;
        }
        auto contact = tl::Ptr<tl::TL_contact>::create();
        contact->userId = person.id;
        contact->mutual = true;
        answer->contacts.append(contact);
        answer->users.append(userOf(person));
    }
    // Runs last, so that it gets the complete list of partners and people to work on; called
    // earlier, it would miss whatever is appended after it.
    changes->apply(accountId, answer.get());
    return answer;
}

tl::Ptr<tl::TL_usersStatuses> statusesOf(qint32 organizationId, const QList<qint32>& partners,
                                         const StatusShown& shown)
{
    // A partner's status comes from the callback and so depends on who asks, while a person of the
    // table has the fixed one from statusOf. The bot is passed over, as it has a state of its own
    // kind and no user status.
    auto answer = tl::Ptr<tl::TL_usersStatuses>::create();
    for (const qint32 partner : partners) {
        if (partner != DemoAccount::BotId) {
            auto container = tl::Ptr<tl::TL_userStatusContainer>::create();
            container->userId = partner;
            container->status = shown(partner);
            answer->statuses.append(container);
        }
    }
    for (const DemoPerson& person : People) {
        if (person.organizationId == organizationId) {
            auto container = tl::Ptr<tl::TL_userStatusContainer>::create();
            container->userId = person.id;
            container->status = statusOf(person);
            answer->statuses.append(container);
        }
    }
    return answer;
}

tl::Ptr<tl::TL_peerUser> peerOf(qint32 userId)
{
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = userId;
    return peer;
}

// The one message of the account's conversation with a person, under the id it is listed with.
tl::Ptr<tl::TL_message> lastMessageWith(const DemoPerson& person, qint32 id, qint32 accountId)
{
    auto text = tl::Ptr<tl::messages::TL_richText>::create();
    text->text = QString::fromLatin1(person.lastMessage);
    auto message = tl::Ptr<tl::TL_message>::create();
    // The caller supplies the id and has to count the known people in table order. conversationsOf
    // and foundMessages both do, so a message found by a search carries the id it has in the chats
    // list.
    message->id = id;
    message->isOutgoing = person.lastMessageOutgoing;
    message->isUnread = !person.lastMessageOutgoing;
    // Sender and receiver change places with the direction. Ben's last message is outgoing, so the
    // account is the sender and Ben the peer; for Alice's it is the other way round.
    message->fromId = userSender(person.lastMessageOutgoing ? accountId : person.id);
    message->toId = peerOf(person.lastMessageOutgoing ? person.id : accountId);
    message->date = minutesAgo(person.lastMessageMinutesAgo);
    message->message = text;
    message->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
    message->reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    return message;
}

// The constructor ids of a conversations request's filters, which follow the offset date, the
// limit and the vector's constructor id.
QSet<quint32> conversationsFiltersOf(const DevServer::Call& call)
{
    // Reads from a copy of the body, which leaves the position of the call's own stream alone.
    // Four units are skipped, the three named above and one ahead of them; the next one is the
    // number of filters.
    tl::core::TLstream body = *call.body;
    for (int i = 0; i < 4; ++i) {
        body.readOneUnit();
    }
    QSet<quint32> filters;
    // Each filter takes one unit, its constructor id. The test on the units left ends the loop at
    // the end of the body even if the count promises more, and the set lets a repeated filter
    // count once.
    for (quint32 count = body.readOneUnit(); count > 0 && body.unitsLeft() > 0; --count) {
        filters.insert(body.readOneUnit());
    }
    return filters;
}

// The conversations with the organization's people and the account's dialogs with other accounts.
tl::Ptr<tl::conversation::TL_conversations> conversationsOf(qint32 accountId, qint32 organizationId,
                                                            const AccountDialogs* dialogs, bool botStarted,
                                                            const StatusShown& shown)
{
    auto answer = tl::Ptr<tl::conversation::TL_conversations>::create();
    auto peers = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    // Dialogs between accounts are shown in the clinic alone. In another organization this list
    // and the one of group chats are empty, and the answer holds just the conversations with the
    // fixed people.
    const QList<qint32> partners =
        organizationId == DemoAccount::ClinicId ? dialogs->partnersOf(accountId) : QList<qint32>();
    for (const qint32 partner : partners) {
        const tl::Ptr<tl::TLMessage> newest = dialogs->newestFor(accountId, partner);
        // An entry is built around the newest message, so a partner with whom the account has none
        // yet gets no entry. The group chats below follow the same rule.
        if (newest == nullptr) {
            continue;
        }
        const tl::Ptr<tl::TLPeer> peer = peerOf(partner);
        // One conversation goes into three lists: the entry itself, its newest message, and the
        // user it is with. The entry refers to the other two, so leaving one out would give the
        // client an id it cannot resolve.
        answer->conversations.append(
            conversationEntry(peer, newest, dialogs->unreadFor(accountId, partner),
                              dialogs->drafts()->draftOf(organizationId, accountId, *peer)));
        answer->messages.append(newest);
        if (partner == DemoAccount::BotId) {
            peers->users.append(botUser(botStarted));
        } else {
            peers->users.append(userOf(identityOf(partner), organizationId, shown, *dialogs));
        }
    }
    const QList<qint32> groups =
        organizationId == DemoAccount::ClinicId ? dialogs->groupChats()->chatsOf(accountId) : QList<qint32>();
    for (const qint32 chatId : groups) {
        const tl::Ptr<tl::TLMessage> newest = dialogs->groupChats()->newestIn(chatId, accountId);
        if (newest == nullptr) {
            continue;
        }
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = chatId;
        answer->conversations.append(
            conversationEntry(chat, newest, dialogs->groupChats()->unreadIn(chatId, accountId),
                              dialogs->drafts()->draftOf(organizationId, accountId, *chat)));
        answer->messages.append(newest);
        peers->chats.append(dialogs->groupChats()->chatFor(chatId, accountId));
    }
    // Counts the known people alone, from 1 in each answer and in table order. In organization 3
    // Alice's message is 1, Ben's 2 and Clara's 3. foundMessages repeats this count, so the two
    // loops have to change together.
    qint32 messageId = 0;
    for (const DemoPerson& person : People) {
        if (!knowsPerson(person, accountId, organizationId)) {
            continue;
        }
        const tl::Ptr<tl::TL_message> message = lastMessageWith(person, ++messageId, accountId);
        const tl::Ptr<tl::TLPeer> peer = peerOf(person.id);
        answer->conversations.append(conversationEntry(
            peer, message, unreadWith(person), dialogs->drafts()->draftOf(organizationId, accountId, *peer)));
        answer->messages.append(message);
        peers->users.append(userOf(person));
    }
    answer->mentionedUserEntities = peers;
    return answer;
}

// The people of the organization the account finds by their names: the demo's people there and
// the other accounts among its members.
QList<tl::Ptr<tl::TLUser>> peopleOf(qint32 accountId, qint32 organizationId, const StatusShown& shown,
                                    const AccountDialogs* dialogs)
{
    QList<tl::Ptr<tl::TLUser>> found;
    if (organizationId == DemoAccount::ClinicId) {
        for (const DemoIdentity* identity : {&DemoUser, &Colleague, &Nurse}) {
            if (identity->id != identityOf(accountId).id) {
                found.append(userOf(*identity, organizationId, shown, *dialogs));
            }
        }
    }
    for (const DemoPerson& person : People) {
        // Goes by the organization and not through knowsPerson, so the colleague and the nurse
        // find these people by name although they have no chats with them.
        if (person.organizationId == organizationId) {
            found.append(userOf(person));
        }
    }
    return found;
}

bool namedBy(const tl::Ptr<tl::TLUser>& user, const QString& query)
{
    // Compares with the first name, a blank and the last name as one text, in any case: "ce mo"
    // finds Alice Moreau. Another kind of user object has no name here and does not match. The
    // test for an empty query is needed because contains() would find an empty text in each name.
    const auto* found = user->asUser();
    const QString name = found != nullptr
                             ? found->firstName.toQString() + QLatin1Char(' ') + found->lastName.toQString()
                             : QString();
    return !query.isEmpty() && name.contains(query, Qt::CaseInsensitive);
}

template <typename T> QList<T> pageOf(const QList<T>& all, qint32 offset, qint32 limit)
{
    // A negative offset or a limit of 0 or less gives an empty page. mid() takes care of the upper
    // end: with 3 hits, offset 2 and limit 5 return the third alone, and an offset past the end
    // returns nothing.
    return offset >= 0 && limit > 0 ? all.mid(offset, limit) : QList<T>();
}

QList<qint64> businessCategoryIds()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= qint64(std::size(BusinessCategories)); ++id) {
        ids.append(id);
    }
    return ids;
}

tl::Ptr<tl::business::TL_businessCategoriesResponse> businessCategories()
{
    auto answer = tl::Ptr<tl::business::TL_businessCategoriesResponse>::create();
    qint64 id = 0;
    for (const char* name : BusinessCategories) {
        auto category = tl::Ptr<tl::business::TL_businessCategory>::create();
        // Counting before the assignment makes the first category 1, in step with
        // businessCategoryIds.
        category->id = ++id;
        category->name = QString::fromLatin1(name);
        answer->businessCategories.append(category);
    }
    return answer;
}

// The demo user's business profile, not switched on.
tl::Ptr<tl::business::TL_businessProfile> businessProfile()
{
    auto privacy = tl::Ptr<tl::business::TL_businessProfilePrivacy>::create();
    privacy->searchable = true;
    auto info = tl::Ptr<tl::business::TL_businessInfo>::create();
    info->name = QStringLiteral("Demo Practice");
    info->description = QStringLiteral("Appointments on weekdays.");
    info->address = QStringLiteral("1 Main Street, Springfield");
    info->email = QStringLiteral("demo@example.org");
    // Health, by its place in BusinessCategories.
    info->categoryId = 1;
    info->privacy = privacy;
    info->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
    profile->info = info;
    profile->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    profile->schedule = tl::Ptr<tl::business::TL_businessSchedule>::create();
    profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityAvailable>::create();
    profile->status = tl::Ptr<tl::business::TL_businessProfileStatusInactive>::create();
    profile->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    return profile;
}

} // namespace

tl::Ptr<org::TL_organization> DemoAccount::organization(qint32 id, const QString& name, bool registered)
{
    auto result = tl::Ptr<org::TL_organization>::create();
    result->id = id;
    auto email = tl::Ptr<tl::TL_email>::create();
    email->address = QStringLiteral("office%1@example.org").arg(id);
    result->email = email;
    result->name = name;
    result->description = QStringLiteral("Demo organization");
    result->alias = QStringLiteral("demo%1").arg(id);
    result->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    if (registered) {
        result->registrationState = tl::Ptr<org::TL_registrationStateRegistered>::create();
    } else {
        result->registrationState = tl::Ptr<org::TL_registrationStateRegistrationOpen>::create();
    }
    auto category = tl::Ptr<tl::categories::TL_organizationCategory>::create();
    category->id = 1;
    category->name = QStringLiteral("Demo");
    result->category = category;
    result->subcategory = tl::Ptr<tl::categories::TL_organizationSubcategoryEmpty>::create();
    // The clinic's people edit their own profiles.
    result->editableProfiles = id == ClinicId;
    return result;
}

QList<tl::Ptr<org::TL_organization>> DemoAccount::publicOrganizations()
{
    // The listed organizations are made open for registration. The library has id 9 and the
    // reading rooms start at 101, clear of 3 and 4, which the accounts belong to, and of 60, the
    // unlisted one.
    QList<tl::Ptr<org::TL_organization>> listed{
        organization(9, QStringLiteral("Demo Public Library"), false)};
    for (qint32 room = 1; room <= PublicReadingRooms; ++room) {
        listed.append(organization(100 + room, QStringLiteral("Demo Reading Room %1").arg(room), false));
    }
    return listed;
}

// Stays out of the paged public list. The constructor, invite and listOrganizations join it to the
// public ones wherever an organization must be known without being listed.
QList<tl::Ptr<org::TL_organization>> DemoAccount::unlistedOrganizations()
{
    return {organization(60, QStringLiteral("Demo Night School"), false)};
}

namespace {

tl::Ptr<meeting::TL_scheduledMeeting> demoMeeting(qint64 id, const QString& title, qint64 startAt,
                                                  qint32 scheduledBy, qint32 chatId)
{
    auto start = tl::Ptr<tl::TL_realDateTime>::create();
    start->timestamp = startAt;
    auto held = tl::Ptr<meeting::TL_scheduledMeeting>::create();
    held->id = id;
    held->scheduledBy = scheduledBy;
    held->title = title;
    held->startAt = start;
    // Made from the id, so meeting 5000 is joined with demo-meeting-5000. Meeting ids therefore
    // have to differ across the three lists that addMeetings fills.
    held->invitationToken = QStringLiteral("demo-meeting-%1").arg(id);
    held->chatId = chatId;
    held->isOwn = scheduledBy == DemoAccount::AccountId;
    return held;
}

constexpr qint32 ForumArchiveSize = 80;
// An index into the archive counted from 0: the fifth post, which the loop in addForumArchive
// dates 80 + 1 - 4 = 77 days back.
constexpr qint32 ForumVaccinationPost = 4;

// Pages of 15: 40 upcoming meetings, 20 previous ones and 3 invitations.
void addMeetings(ScheduledMeetingStore* meetings)
{
    const qint64 day = 24 * 3600;
    // Nine o'clock UTC on the next day. The division drops the time of day, one day is added, then
    // nine hours: at second 100000 the day number is 1, and the result is 2 * 86400 + 32400 =
    // 205200.
    const qint64 tomorrow = (QDateTime::currentSecsSinceEpoch() / day + 1) * day + 9 * 3600;
    for (qint64 i = 0; i < 40; ++i) {
        // One meeting each twelve hours, scheduled by the demo user and the colleague in turn: i =
        // 0 is nine in the morning tomorrow by the demo user, i = 1 nine in the evening by the
        // colleague.
        meetings->add(ScheduledMeetingStore::Upcoming,
                      demoMeeting(5000 + i, QStringLiteral("Ward round %1").arg(i + 1),
                                  tomorrow + i * day / 2,
                                  i % 2 == 0 ? DemoAccount::AccountId : DemoAccount::ColleagueId, 0));
    }
    for (qint64 i = 0; i < 20; ++i) {
        // Begins two days before tomorrow, which is yesterday, and goes back a day each round.
        // Today's nine o'clock may still lie ahead when the server starts; yesterday's is past at
        // whatever hour that is.
        meetings->add(ScheduledMeetingStore::Previous,
                      demoMeeting(6000 + i, QStringLiteral("Case review %1").arg(i + 1),
                                  tomorrow - (i + 2) * day, DemoAccount::ColleagueId,
                                  DemoAccount::TeamChatId));
    }
    for (qint64 i = 0; i < 3; ++i) {
        // Ids from 7000 keep clear of the ranges at 5000 and 6000.
        meetings->add(ScheduledMeetingStore::Requests,
                      demoMeeting(7000 + i, QStringLiteral("Training %1").arg(i + 1),
                                  tomorrow + (i + 1) * day, DemoAccount::NurseId, 0));
    }
}

// The forum's older questions and answers, one a day, more than a page of history and read by its
// members; the one about vaccinations is among the oldest.
void addForumArchive(AccountDialogs* dialogs)
{
    const qint32 day = 24 * 3600;
    const qint32 today = qint32(QDateTime::currentSecsSinceEpoch());
    qint32 newest = 0;
    for (qint32 i = 0; i < ForumArchiveSize; ++i) {
        // Falls as i rises: the first post is 81 days old and the last one 2, so the posts are
        // made in the order of their dates.
        const qint32 daysAgo = ForumArchiveSize + 1 - i;
        const QString text = i == ForumVaccinationPost
                                 ? QStringLiteral("Flu vaccinations are given on Tuesdays in room 4.")
                                 : QStringLiteral("Question %1 of the forum's archive, answered.").arg(i + 1);
        newest = dialogs->groupChats()->postEarlier(
            DemoAccount::ForumChatId, i % 2 == 0 ? DemoAccount::NurseId : DemoAccount::ColleagueId, text,
            today - daysAgo * day);
    }
    // Comes after the loop, when newest holds the id of the last post, so each member has read the
    // whole archive. What is posted later, such as the welcome in addGroupChats, lies beyond this
    // mark.
    for (const qint32 member : dialogs->groupChats()->membersOf(DemoAccount::ForumChatId)) {
        dialogs->groupChats()->readIn(DemoAccount::ForumChatId, member, newest);
    }
}

} // namespace

// The stores get what they need from each other through callbacks that capture this. Several of
// these reach into other stores, so a store must not run one from its own constructor, when the
// rest may not exist yet; they are meant for the time when requests arrive.
DemoAccount::DemoAccount(DevServer* server, FixtureTable* table, SignIn signIn)
    : m_accounts(server, table, {&DemoAccount::organization, publicOrganizations() + unlistedOrganizations()})
    , m_streams(server, table, ClinicId)
    , m_dialogs(server, table, &m_accounts, ClinicId)
    , m_settings(server, table, &m_accounts, m_dialogs.streams())
    , m_removal(
          table, &m_accounts, &m_settings, m_dialogs.streams(),
          [this](qint32 account, qint32 organizationId) { return createdChatsOf(account, organizationId); })
    , m_contacts(
          table, &m_accounts, m_dialogs.streams(),
          [this](qint32 account, qint32 userId) { return describeUser(account, userId); },
          [this](const QString& phoneDigits, const QString& email) { return findUser(phoneDigits, email); })
    , m_calls(server, table, ClinicId)
    , m_recentCalls(table)
    , m_meetings(table)
    , m_guests(server, table, &m_accounts, ClinicId,
               [this](const QString& token) {
                   // Hands on the meeting's id if the meeting takes guests. 0 stands for no
                   // meeting to enter, and comes out both for an unknown token and for a meeting
                   // closed to guests.
                   bool guestsAllowed = false;
                   const qint64 id = m_meetings.meetingOfToken(token, nullptr, &guestsAllowed);
                   return guestsAllowed ? id : 0;
               })
    , m_scheduledCalls(table)
    , m_calendar(table)
    , m_uploads(table)
    , m_files(table, &m_uploads)
    , m_media(&m_uploads, &m_files, ClinicId)
    , m_business(table, businessCategoryIds(), businessHooks())
    , m_organizations(table)
    , m_organizationRequests(table,
                             [this](const DevServer::Call& call) { return m_accounts.accountOf(call); })
    , m_webPages(table)
{
    m_organizationRequests.setCategories(
        {{11,
          QStringLiteral("Health care"),
          {{111, QStringLiteral("Clinics")}, {112, QStringLiteral("Pharmacies")}}},
         {12, QStringLiteral("Education"), {}}});
    // resolveAlias answers this alias with the bot, so the profiles are told about it before an
    // account can ask for a name of its own.
    m_dialogs.profiles()->reserveAlias(QString::fromLatin1(BotAlias));
    m_dialogs.describeUsers([this](qint32 account, qint32 userId) { return describeUser(account, userId); });
    m_business.add(AccountId, businessProfile());
    // The order of these steps matters. Connections come first, so that the messages added below
    // find the media store and the other links in place. The people come before the dialogs, group
    // chats and contacts between them, and before the key binding, which names an account.
    connectStores();
    connectCalls(server, table);
    addPeople();
    addDialogs();
    addGroupChats();
    addBot();
    planMeetings();
    if (signIn == SignInFirstKey) {
        // Refers to the account made in addPeople, so it cannot move above that call. With another
        // value of signIn, no key is bound here.
        m_accounts.bindFirstAgreedKeyTo(AccountId);
    }
    listOrganizations(table);
    answerOrganizationContext(table);
    answerSearches(table);
    answerLinks(table);
    // These two answers are built once, since they depend neither on the caller nor on the time.
    // Answers that carry a status or a date are made in handlers instead.
    table->answer(tl::business::TLPGetBusinessCategories::TypeId, businessCategories());
    table->answer(tl::conversation::TLPGetListedChannels::TypeId,
                  tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create());
}

void DemoAccount::connectStores()
{
    // The messages of the fixed people live outside the dialog store, so it is given this function
    // to learn how many of them are unread for an account in an organization.
    m_dialogs.setUnreadElsewhere(unreadWithPeople);
    m_dialogs.keepMediaWith(&m_media);
    m_media.setWebPages(&m_webPages);
    // Typing goes to the account directly, as the statuses do below. It takes no sequence number,
    // unlike the updates made for announce, which receive one from the stream.
    m_dialogs.relayTyping([this](qint32 toAccount, const tl::Ptr<tl::core::CVLObject>& update) {
        m_calls.deliver(toAccount, update);
    });
    m_settings.followStatuses(
        [this](qint32 account, qint32 organizationId) {
            // Each pair holds an account to tell and whether it has a dialog with the one whose
            // status changed. A demo person qualifies by such a dialog or by a shared group chat.
            // After the setup no dialog joins the colleague and the nurse, but the team chat does,
            // so each follows the other with false as the second value.
            QList<QPair<qint32, bool>> followers;
            if (organizationId != ClinicId) {
                return followers;
            }
            for (const DemoIdentity* identity : {&DemoUser, &Colleague, &Nurse}) {
                const qint32 other = identity->id;
                const bool contact = m_dialogs.partnersOf(other).contains(account);
                const bool together =
                    std::ranges::any_of(m_dialogs.groupChats()->chatsOf(other), [&](qint32 chatId) {
                        return m_dialogs.groupChats()->membersOf(chatId).contains(account);
                    });
                // An account shares its chats with itself, so it has to be taken out here by its
                // id.
                if (other != account && (contact || together)) {
                    followers.append({other, contact});
                }
            }
            return followers;
        },
        [this](qint32 toAccount, const tl::Ptr<tl::core::CVLObject>& update) {
            m_calls.deliver(toAccount, update);
        });
}

void DemoAccount::connectCalls(DevServer* server, FixtureTable* table)
{
    // Members call each other, hold conferences and make channels.
    auto member = tl::Ptr<tl::administration::TL_accountRole>::create();
    member->id = 1;
    member->name = QStringLiteral("Member");
    member->roleType = tl::Ptr<tl::administration::TL_accountRoleTypeOrganization>::create();
    member->permissions.append(tl::Ptr<tl::administration::TL_permissionStartP2PCall>::create());
    member->permissions.append(tl::Ptr<tl::administration::TL_permissionStartConferenceCall>::create());
    member->permissions.append(tl::Ptr<tl::administration::TL_permissionCreateChannel>::create());
    m_accounts.setMemberRole(member);
    // A guest's session takes part in the conferences of its meeting as the guest.
    m_calls.setSessionUsers([this, server](qint64 sessionId) {
        // Goes from the session to its key and from the key to a person. An account wins; if the
        // key has none, the guest's id is used. The call service sees one kind of number for both,
        // so guest ids have to fit qint32 and keep apart from account ids.
        const quint64 keyId = server->sessions().value(sessionId).keyId;
        const qint32 account = m_accounts.accountOfKey(keyId);
        return account != 0 ? account : qint32(m_guests.guestOfKey(keyId));
    });
    // Each call that is recorded is also announced to its account, so a client learns of a new
    // entry without asking for the list again.
    m_calls.recordCallsIn(&m_recentCalls,
                          [this](qint32 account, const tl::Ptr<tl::calls::recent::TL_recentCall>& call) {
                              m_dialogs.announceRecentCall(account, call);
                          });
    // Other organizations list no calls.
    m_recentCalls.setAsker([this, table](const DevServer::Call& call) {
        // -1 differs from 0, which accountOf gives for a key without an account, so a request from
        // another organization is not mistaken for one of nobody.
        return organizationOf(table) == ClinicId ? m_accounts.accountOf(call) : -1;
    });
}

void DemoAccount::addPeople()
{
    const QList<AccountBook::Membership> both = {{3, QStringLiteral("Demo Clinic"), true},
                                                 {4, QStringLiteral("Demo Studio"), true}};
    // addAccount hands out the ids, while other code names the demo people by constants such as
    // ColleagueId. The order of these calls is thus part of the data, and a further account
    // belongs after the last one.
    m_accounts.addAccount(QStringLiteral("15550100"), QStringLiteral("demo@example.org"), QString(),
                          QString(), both);
    // The colleague is invited to the studio.
    m_accounts.addAccount(
        QStringLiteral("15550101"), QString(), QString(), QStringLiteral("two-step demo"),
        {{3, QStringLiteral("Demo Clinic"), true}, {4, QStringLiteral("Demo Studio"), false, true}});
    const qint32 mail =
        m_accounts.addAccount(QString(), QStringLiteral("mail@example.org"), QStringLiteral("mail-demo"),
                              QString(), {{4, QStringLiteral("Demo Studio"), true}});
    // This account is none of the three demo people, so no table holds its name. selfIdentityOf
    // reads it back from the account book, under the id that addAccount returned.
    m_accounts.setName(mail, QStringLiteral("Robin"), QStringLiteral("Vale"));
    m_accounts.addAccount(QStringLiteral("15550102"), QString(), QString(), QString(), {});
    m_accounts.addAccount(QStringLiteral("15550103"), QString(), QString(), QString(),
                          {{3, QStringLiteral("Demo Clinic"), true}});
    // The colleague has the nurse among her contacts but no chat with her yet.
    m_contacts.keep(ColleagueId, NurseId);
    m_dialogs.profiles()->namesOwnContacts(
        [this](qint32 account, qint32 userId) { return m_contacts.namesOwn(account, userId); });
}

void DemoAccount::addDialogs()
{
    // The three of the clinic know each other; each dialog holds a message read on both sides,
    // so that every chats list shows it.
    m_dialogs.addDialog(AccountId, ColleagueId);
    m_dialogs.send(ColleagueId, AccountId, QStringLiteral("Are you in the clinic today?"));
    m_dialogs.addDialog(AccountId, NurseId);
    // The inner call runs first: the nurse's media are sent, the id of the last one comes back,
    // and the demo user has then read up to it. The next statement does the same in the other
    // direction, with the nurse reading the message that the nested send has just made.
    m_dialogs.read(AccountId, NurseId, shareNurseMedia());
    m_dialogs.read(NurseId, AccountId,
                   m_dialogs.send(AccountId, NurseId, QStringLiteral("The new schedule is on the board.")));
}

qint32 DemoAccount::shareNurseMedia()
{
    // Photos the nurse shared, seen already, for the chat's preview and shared media.
    const qint32 sharedAt = qint32(QDateTime::currentSecsSinceEpoch());
    qint32 lastShared = 0;
    for (int i = 0; i < DemoPhotos::Count; ++i) {
        // Overwritten in each round, since reading goes up to the last message and the earlier ids
        // are not needed.
        lastShared = m_dialogs.send(NurseId, AccountId, QString(), 0,
                                    m_media.keepPhoto(DemoPhotos::photo(i), sharedAt));
    }
    // Then a video and two voice messages, for the players.
    auto clip = tl::Ptr<tl::TL_documentAttributeVideo>::create();
    clip->duration = DemoRecordings::VideoSeconds;
    clip->w = DemoRecordings::VideoWidth;
    clip->h = DemoRecordings::VideoHeight;
    // The id is not kept: the voice messages follow, and the last of them gives the mark that
    // addDialogs reads up to. If the video were moved to the end, its id would have to be returned
    // instead.
    m_dialogs.send(NurseId, AccountId, QString(), 0,
                   m_media.keepDocument(DemoRecordings::video(), QStringLiteral("video/x-msvideo"),
                                        QStringLiteral("Sunrise.avi"), DemoRecordings::videoFrame(0), {clip},
                                        sharedAt));
    // Two recordings that can be told apart by ear, 5 seconds at 440 hertz and 8 seconds at 660.
    // The same number of seconds makes the sound and is stated in the message, so the two agree.
    for (const auto& [seconds, hertz] : {std::pair{5, 440}, std::pair{8, 660}}) {
        lastShared = m_dialogs.send(NurseId, AccountId, QString(), 0,
                                    m_media.keepVoice(DemoRecordings::voice(seconds, hertz),
                                                      QStringLiteral("audio/wav"), seconds, sharedAt));
    }
    return lastShared;
}

void DemoAccount::addGroupChats()
{
    m_dialogs.groupChats()->add(TeamChatId, QStringLiteral("Clinic team"), {AccountId, ColleagueId, NurseId});
    m_dialogs.groupChats()->post(TeamChatId, NurseId,
                                 QStringLiteral("Shall we go through the week together?"));
    // The demo user is not among the members, so the forum is missing from that account's chats
    // until it joins. It can still be found, since resolveAlias looks up public chats by their
    // alias.
    m_dialogs.groupChats()->addPublic(ForumChatId, QStringLiteral("Springfield Health Forum"),
                                      QString::fromLatin1(ForumAlias), {ColleagueId, NurseId});
    // Goes before the welcome post, so that the old messages are in first and the welcome is the
    // newest in the forum.
    addForumArchive(&m_dialogs);
    m_dialogs.groupChats()->post(
        ForumChatId, NurseId,
        QStringLiteral("Welcome! Questions about the clinic's services are answered here."));
    // The group chat's call link, with its running conference.
    m_callLinks.insert(QString::fromLatin1(TeamCallToken), TeamChatId);
}

void DemoAccount::addBot()
{
    m_dialogs.addDialog(AccountId, BotId);
    // Read already: the bot's chat waits in the list without counting as unread.
    m_dialogs.read(AccountId, BotId,
                   m_dialogs.send(BotId, AccountId,
                                  QStringLiteral("I am the clinic's helper. Press START and I will tell you "
                                                 "what I can do.")));
    // Looks the sender up at each text, so starting the bot between two messages changes the
    // answer to the second. Before the start, botAnswer returns an empty string.
    m_dialogs.answerAs(BotId, [this](qint32 from, const QString& text) {
        return botAnswer(m_botStarted.contains(from), text);
    });
}

void DemoAccount::planMeetings()
{
    addMeetings(&m_meetings);
    // Each account sees the meetings and calls scheduled in the clinic as their scheduler or invitee.
    m_meetings.setAccounts(
        ClinicId, [this](const DevServer::Call& call) { return askerOf(call); },
        [this](qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& update) {
            m_dialogs.streams()->announce(account, update);
        });
    // Can be asked at any time: runningCall gives an empty info while the chat has no conference
    // or no conference service has been set.
    m_meetings.setCalls([this](qint32 chatId) { return runningCall(ConferencePeer::chat(chatId)); });
    // Each account's calendar holds the meetings it sees; a key of nobody sees none.
    m_calendar.setSource([this](const DevServer::Call& call) {
        const qint32 asker = askerOf(call);
        return asker != 0 ? m_meetings.calendarOf(asker) : QList<tl::Ptr<tl::calendar::TLCalendarEvent>>();
    });
    // A started meeting's chat reaches its members, then its conference, started by the server.
    m_meetings.setStart(
        [this](qint64, const QString& title, const QList<qint32>& members) {
            return m_dialogs.groupCreation()->createGroupChat(title, members);
        },
        [this](qint32 chatId, qint32 scheduler) {
            // Tested when a meeting starts, not here at setup, because the service is set later
            // through holdConferences. Without a ready service the chat is still made and the
            // conference is left out.
            if (m_conferences != nullptr && m_conferences->isReady()) {
                m_conferences->startBySystem(chatId, scheduler);
            }
        });
    m_meetings.setFinish([this](qint32 chatId, qint32 asker) {
        // False without a service; otherwise the service's own verdict on whether this asker ended
        // the conference.
        return m_conferences != nullptr && m_conferences->finish(ConferencePeer::chat(chatId), asker);
    });
    // Takes accountOf where the meetings above take askerOf, so the key of a guest counts as
    // nobody here.
    m_scheduledCalls.setAccounts(
        ClinicId, [this](const DevServer::Call& call) { return m_accounts.accountOf(call); },
        [this](qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& update) {
            m_dialogs.streams()->announce(account, update);
        });
}

void DemoAccount::listOrganizations(FixtureTable* table)
{
    table->setHandler(org::TLPGetPublicOrganizations::TypeId, [](const DevServer::Call& call) {
        const auto request = readRequest<org::TLPGetPublicOrganizations>(call);
        const auto listed = publicOrganizations();
        // Negative values count as 0. An offset past the end gives an empty page with nothing more
        // to come, while offset 0 with limit 0 gives an empty page that still reports more.
        const qint32 offset = qMax(request.offset.value, 0);
        const qint32 limit = qMax(request.limit.value, 0);
        auto page = tl::Ptr<org::TL_searchOrganizationsResponse>::create();
        for (qint32 i = offset; i < listed.size() && i < offset + limit; ++i) {
            page->organizations.append(listed[i]);
        }
        page->moreAvailable = offset + limit < listed.size();
        return DevServer::Reply::result(page);
    });
    // Both lists go in, so the unlisted school is known to m_organizations although the handler
    // above does not page over it.
    for (const auto& organization : publicOrganizations() + unlistedOrganizations()) {
        m_organizations.add(organization->name.toQString(), organization);
    }
}

void DemoAccount::answerOrganizationContext(FixtureTable* table)
{
    // Where the user is in the program matters to a server's pushes only.
    table->answer(tl::account::TLPUpdateNavigationState::TypeId, tl::Ptr<tl::CVL_void>::create());
    // Registers a handler whose answer needs nothing of the request but its account and
    // organization. The handler keeps copies of build and the pointers, because it is run long
    // after this function and its locals are gone. The organization is read inside it, while the
    // request is being handled.
    const auto perCaller = [this, table](quint32 typeId, auto build) {
        table->setHandler(typeId, [this, table, build](const DevServer::Call& call) {
            return DevServer::Reply::result(build(m_accounts.accountOf(call), organizationOf(table)));
        });
    };
    // The own user, and the people of the organization asked by their ids: a member looks up
    // the others of the organization by id alone (a caller whose offer names no more).
    table->setHandler(tl::users::TLPGetUsers::TypeId, [this, table](const DevServer::Call& call) {
        const qint32 accountId = m_accounts.accountOf(call);
        const qint32 organizationId = organizationOf(table);
        const auto request = readRequest<tl::users::TLPGetUsers>(call);
        auto answer = tl::Ptr<tl::users::TL_users>::create();
        // A request without users asks for the own user, as an explicit self entry does. Both set
        // one flag, so the own user is in the answer once however often it was asked for.
        bool selfAsked = request.users.isEmpty();
        QList<qint32> asked;
        for (const tl::Ptr<tl::TLInputUser>& input : request.users) {
            // Null entries and other kinds of input are passed over without an error.
            if (const tl::TL_inputUser* user = input ? input->asInputUser() : nullptr) {
                asked.append(user->userId.value);
            } else if (input && input->asInputUserSelf() != nullptr) {
                selfAsked = true;
            }
        }
        if (selfAsked) {
            tl::Ptr<tl::TL_userSelf> self = selfUser(accountId, organizationId, m_dialogs, m_accounts);
            // Puts the saved setting in place of the default that selfUser filled in.
            self->statusPrivacy = m_settings.statusPrivacyObject(accountId, organizationId);
            answer->users.append(self);
        }
        if (!asked.isEmpty()) {
            // Walks the people and not the request, so the answer has the order of peopleOf, and
            // an id asked twice appears once. An id that belongs to none of them is missing from
            // the answer, without an error.
            for (const tl::Ptr<tl::TLUser>& user :
                 peopleOf(accountId, organizationId, statusesSeenBy(accountId, organizationId), &m_dialogs)) {
                if (asked.contains(user->id.value)) {
                    answer->users.append(user);
                }
            }
        }
        return DevServer::Reply::result(answer);
    });
    table->setHandler(tl::users::TLPGetFullUser::TypeId, [this, table](const DevServer::Call& call) {
        const qint32 accountId = m_accounts.accountOf(call);
        const qint32 organizationId = organizationOf(table);
        const auto request = readRequest<tl::users::TLPGetFullUser>(call);
        const tl::TL_inputUser* asked = request.user ? request.user->asInputUser() : nullptr;
        // Somebody else's full user carries no personal info of theirs.
        const qint32 other = asked != nullptr && asked->userId.value != accountId ? asked->userId.value : 0;
        // other is 0 when the request names the account itself or gives no user id. That matches
        // none of the people, so control goes on to the own full user at the end.
        if (other == Colleague.id || other == Nurse.id || other == DemoUser.id) {
            auto full = tl::Ptr<tl::TL_userFull>::create();
            full->user = userOf(identityOf(other), organizationId, statusesSeenBy(accountId, organizationId),
                                m_dialogs);
            full->info = tl::Ptr<tl::TL_userInfoEmpty>::create();
            return DevServer::Reply::result(full);
        }
        for (const DemoPerson& person : People) {
            // Asks for the organization as well as the id, so Alice is described here in
            // organization 3 and not in 4.
            if (person.id == other && person.organizationId == organizationId) {
                auto full = tl::Ptr<tl::TL_userFull>::create();
                full->user = userOf(person);
                full->info = tl::Ptr<tl::TL_userInfoEmpty>::create();
                return DevServer::Reply::result(full);
            }
        }
        tl::Ptr<tl::TL_userFull> full = selfFull(accountId, organizationId, m_dialogs, m_accounts);
        if (tl::Ptr<tl::TL_userInfo> saved = m_dialogs.profiles()->userInfoOf(accountId)) {
            // The saved info replaces the generated one as a whole and is not merged with it field
            // by field.
            full->info = saved;
        }
        // The cast relies on selfFull putting the result of selfUser into user. If that ever
        // becomes another type, this line has to change with it, because a failed cast gives null.
        full->user.dynamicCast<tl::TL_userSelf>()->statusPrivacy =
            m_settings.statusPrivacyObject(accountId, organizationId);
        return DevServer::Reply::result(full);
    });
    perCaller(tl::contacts::TLPGetContacts::TypeId, [this](qint32 accountId, qint32 organizationId) {
        // Outside the clinic there are no dialog partners, which leaves the people of the table
        // for that organization. The statuses below use the same rule, so both answers speak of
        // the same partners.
        const QList<qint32> partners =
            organizationId == ClinicId ? m_dialogs.partnersOf(accountId) : QList<qint32>();
        return contactsOf(accountId, organizationId, partners, statusesSeenBy(accountId, organizationId),
                          &m_dialogs, &m_contacts);
    });
    perCaller(tl::contacts::TLPGetStatuses::TypeId, [this](qint32 accountId, qint32 organizationId) {
        const QList<qint32> partners =
            organizationId == ClinicId ? m_dialogs.partnersOf(accountId) : QList<qint32>();
        return statusesOf(organizationId, partners, statusesSeenBy(accountId, organizationId));
    });
    table->setHandler(
        tl::conversation::TLPGetConversations::TypeId, [this, table](const DevServer::Call& call) {
            namespace conversation = tl::conversation;
            const QSet<quint32> filters = conversationsFiltersOf(call);
            const qint32 account = m_accounts.accountOf(call);
            const qint32 organizationId = organizationOf(table);
            tl::Ptr<conversation::TL_conversations> answer;
            // Either filter brings the fixed people, the dialogs and the group chats. The dialogs
            // filter brings the channels too, further down, while anonymous chats are added for
            // their own filter alone.
            if (filters.contains(conversation::TL_conversationsFilterRegularChats::TypeId) ||
                filters.contains(conversation::TL_conversationsFilterDialogs::TypeId)) {
                answer = conversationsOf(account, organizationId, &m_dialogs, m_botStarted.contains(account),
                                         statusesSeenBy(account, organizationId));
            } else {
                answer = tl::Ptr<conversation::TL_conversations>::create();
                // Gives the answer its entities object in this branch as well, since the additions
                // below extend the answer whichever way it was made.
                answer->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            }
            if (filters.contains(conversation::TL_conversationsFilterAnonymousChats::TypeId)) {
                m_dialogs.anonymousGroups()->addConversations(account, answer.get());
            }
            if (filters.contains(conversation::TL_conversationsFilterChannels::TypeId) ||
                filters.contains(conversation::TL_conversationsFilterDialogs::TypeId)) {
                m_dialogs.channels()->addConversations(account, answer.get());
            }
            return DevServer::Reply::result(answer);
        });
}

void DemoAccount::answerLinks(FixtureTable* table)
{
    // Each of these methods reads its own request. Two of them also get the organization, which is
    // looked up inside the handler because it belongs to the request being handled.
    table->setHandler(tl::bot::TLPStartBot::TypeId,
                      [this](const DevServer::Call& call) { return startBot(call); });
    table->setHandler(tl::alias::TLPResolveAlias::TypeId,
                      [this](const DevServer::Call& call) { return resolveAlias(call); });
    table->setHandler(
        tl::conversation::TLPGetFullConversation::TypeId,
        [this, table](const DevServer::Call& call) { return fullConversation(call, organizationOf(table)); });
    table->setHandler(tl::conversation::TLPGetConferenceCallInvitationTokenInfo::TypeId,
                      [this](const DevServer::Call& call) { return callLink(call); });
    table->setHandler(
        tl::calls::conference::TLPCreateQuickCall::TypeId,
        [this, table](const DevServer::Call& call) { return createQuickCall(call, organizationOf(table)); });
    table->setHandler(tl::conversation::TLPJoinConversation::TypeId,
                      [this](const DevServer::Call& call) { return joinByLink(call); });
    table->setHandler(meeting::TLPJoinMeetingCallByToken::TypeId,
                      [this](const DevServer::Call& call) { return joinMeetingByLink(call); });
    table->setHandler(tl::calls::conference::TLPGetConferenceCalls::TypeId,
                      [this](const DevServer::Call& call) { return runningConferences(call); });
}

bool DemoAccount::invite(const QString& phone, qint32 organizationId)
{
    const AccountBook::Account* account = m_accounts.accountByPhone(phone);
    if (account == nullptr) {
        return false;
    }
    QString name;
    // The name comes first from a membership the account has in that organization, and otherwise
    // from the organizations known below. If neither has the id, the name stays empty and the
    // invitation fails before the book is changed.
    for (const AccountBook::Membership& membership : account->organizations) {
        if (membership.organizationId == organizationId) {
            name = membership.name;
        }
    }
    for (const auto& organization : publicOrganizations() + unlistedOrganizations()) {
        // Testing for an empty name first keeps the one found among the memberships.
        if (name.isEmpty() && organization->id.value == organizationId) {
            name = organization->name.toQString();
        }
    }
    // account points into the account book, so its id is copied before invite changes that book.
    const qint32 id = account->id;
    if (name.isEmpty() || !m_accounts.invite(id, organizationId, name)) {
        return false;
    }
    // The maker gets its sequence number from announce and puts it into the update. This comes
    // after the invitation is in the book, so a client that asks again on seeing the update finds
    // it there.
    m_settings.announce(id, [organizationId](qint32 seq) -> tl::Ptr<tl::updates::TLAccountUpdate> {
        auto update = tl::Ptr<tl::updates::TL_accountUpdateNewInvitation>::create();
        update->organizationId = organizationId;
        update->seq = seq;
        return update;
    });
    return true;
}

// Null for an id that is neither one of the three demo accounts nor in the table, which
// describeParticipant takes as the sign to look among the guests. A demo account is described as
// the viewer sees it in the clinic; a person of the table looks the same to each viewer, and the
// organization is not checked.
tl::Ptr<tl::TLUser> DemoAccount::describeUser(qint32 viewer, qint32 userId) const
{
    if (userId == Colleague.id || userId == Nurse.id || userId == DemoUser.id) {
        return userOf(identityOf(userId), ClinicId, statusesSeenBy(viewer, ClinicId), m_dialogs);
    }
    for (const DemoPerson& person : People) {
        if (person.id == userId) {
            return userOf(person);
        }
    }
    return {};
}

qint32 DemoAccount::findUser(const QString& phoneDigits, const QString& email) const
{
    // The phone number is looked up in the account book and the e-mail address compared with the
    // table in any case. If the two belong to different people, the first in the order demo user,
    // colleague, nurse is returned. An account outside these three gives 0 even if the number is
    // its own.
    const AccountBook::Account* byPhone =
        phoneDigits.isEmpty() ? nullptr : m_accounts.accountByPhone(phoneDigits);
    for (const DemoIdentity* identity : {&DemoUser, &Colleague, &Nurse}) {
        if ((byPhone != nullptr && byPhone->id == identity->id) ||
            (!email.isEmpty() && email.compare(QLatin1String(identity->email), Qt::CaseInsensitive) == 0)) {
            return identity->id;
        }
    }
    return 0;
}

// Runs while the members are still being initialized, so it may capture this but must not use a
// store itself. The hooks do that later, when the business store calls them.
BusinessProfileStore::Hooks DemoAccount::businessHooks()
{
    BusinessProfileStore::Hooks hooks;
    hooks.accountOf = [this](const DevServer::Call& call) { return m_accounts.accountOf(call); };
    hooks.statusChanged = [this](qint32 account, bool active) {
        // Captures the values and not references, because the maker is run by announce, which
        // supplies the sequence number. The two directions of the switch need separate update
        // types, each with its own fields to fill.
        m_settings.announce(account, [account, active](qint32 seq) -> tl::Ptr<tl::updates::TLAccountUpdate> {
            if (active) {
                auto update = tl::Ptr<tl::updates::TL_accountUpdateBusinessProfileUpgraded>::create();
                update->seq = seq;
                update->accountId = account;
                update->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
                return update;
            }
            auto update = tl::Ptr<tl::updates::TL_accountUpdateBusinessProfileDowngraded>::create();
            update->seq = seq;
            update->accountId = account;
            update->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
            return update;
        });
    };
    hooks.announce = [this](qint32 account, const BusinessProfileStore::UserUpdateMaker& make) {
        m_dialogs.streams()->announceUpdate(account, make);
    };
    hooks.photoOf = [this](const tl::Ptr<tl::TLInputPhoto>& input) -> tl::Ptr<tl::TLPhoto> {
        const auto* uploaded = input ? input->asInputPhotoUploaded() : nullptr;
        if (uploaded == nullptr) {
            return {};
        }
        tl::Ptr<tl::TLMessageMedia> kept;
        // The media store keeps photos as message media, so the upload is wrapped as one and the
        // photo taken out of the result again. A refusal, or media of another kind, gives null, as
        // does an input that is not an upload.
        const DevServer::Reply verdict =
            m_media.keep(tl::Ptr<tl::TL_inputMediaUploadedPhoto>::create(uploaded->file),
                         qint32(QDateTime::currentSecsSinceEpoch()), &kept);
        const auto* media = kept ? kept->asMessageMediaPhoto() : nullptr;
        if (verdict.kind == DevServer::Reply::Error || media == nullptr) {
            return {};
        }
        return media->photo;
    };
    hooks.userOf = [this](qint32 userId, qint32 asker) -> tl::Ptr<tl::TLUser> {
        // Searches the people the asker can find in the clinic, which leaves out the asker's own
        // user. personOf below serves that case, with one id as both viewer and user.
        for (const tl::Ptr<tl::TLUser>& user :
             peopleOf(asker, ClinicId, statusesSeenBy(asker, ClinicId), &m_dialogs)) {
            if (const auto* found = user->asUser(); found != nullptr && found->id.value == userId) {
                return user;
            }
        }
        return {};
    };
    hooks.personOf = [this](qint32 userId) { return describeUser(userId, userId); };
    hooks.categoryName = [](qint64 categoryId) {
        // Ids count from 1 and the array from 0, so id 2 reads index 1, Education. An id outside 1
        // to 2 gives an empty name, and the array is not read.
        return categoryId >= 1 && categoryId <= qint64(std::size(BusinessCategories))
                   ? QString::fromLatin1(BusinessCategories[categoryId - 1])
                   : QString();
    };
    return hooks;
}

DevServer::Reply DemoAccount::callLink(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>(call);
    // value() gives 0 for a token that is not stored, and from here on 0 means that no group chat
    // was found. The anonymous groups are tried next, and if they do not know the token either, it
    // is reported as expired.
    const qint32 chatId = m_callLinks.value(request.token.toQString());
    namespace conference = tl::calls::conference;
    if (const qint64 group =
            chatId == 0 ? m_dialogs.anonymousGroups()->groupOfCallToken(request.token.toQString()) : 0) {
        auto peer = tl::Ptr<conference::TL_conferencePeerAnonymousChat>::create();
        peer->anonChatId = group;
        auto info = tl::Ptr<tl::conversation::TL_conferenceCallInvitationTokenInfo>::create();
        info->peer = peer;
        info->chatTitle = m_dialogs.anonymousGroups()->titleOf(group);
        info->callInfo = runningCall(ConferencePeer::anonymous(group));
        return DevServer::Reply::result(info);
    }
    if (chatId == 0) {
        return refused(tl::TL_errorBadRequestTokenExpired::TypeId);
    }
    auto chat = tl::Ptr<conference::TL_conferencePeerChat>::create();
    chat->chatId = chatId;
    auto info = tl::Ptr<tl::conversation::TL_conferenceCallInvitationTokenInfo>::create();
    info->peer = chat;
    info->chatTitle = m_dialogs.groupChats()->chat(chatId)->asChatPrivate()->title;
    // The link works whether or not a conference is running; without one, the info says so and the
    // title and peer are still given.
    info->callInfo = runningCall(ConferencePeer::chat(chatId));
    return DevServer::Reply::result(info);
}

DevServer::Reply DemoAccount::createQuickCall(const DevServer::Call& call, qint32 organizationId)
{
    const auto request = readRequest<tl::calls::conference::TLPCreateQuickCall>(call);
    const qint32 account = m_accounts.accountOf(call);
    // A quick call is made in the clinic and by an account. A guest's key has no account, so it is
    // refused here too.
    if (organizationId != ClinicId || account == 0) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The creator goes in first, so the test for duplicates covers the creator as well: when A
    // asks for B, B and A, the members are A and B.
    QList<qint32> members{account};
    for (const auto& user : request.users) {
        const auto* asked = user ? user->asInputUser() : nullptr;
        if (asked != nullptr && !members.contains(asked->userId.value)) {
            members.append(asked->userId.value);
        }
    }
    const qint32 chatId = m_dialogs.groupCreation()->freeGroupChatId();
    m_dialogs.groupChats()->add(chatId, request.topic.toQString(), members);
    // Made from the chat's id, so two quick calls in different chats have different tokens.
    // callLink and joinByLink find the chat again through m_callLinks.
    const QString token = QStringLiteral("quick-call-%1").arg(chatId);
    m_callLinks.insert(token, chatId);
    // The server starts the quick call's conference in its creator's name once the answer is out:
    // the creator's program moves its call into it.
    QTimer::singleShot(0, this, [this, chatId, account] {
        // Tested when the timer fires and not when it is set. By then the service may still be
        // missing or not ready, or someone may have begun a conference in the chat, and a second
        // one must not be started.
        if (m_conferences != nullptr && m_conferences->isReady() &&
            m_conferences->conferenceOf(chatId) == 0) {
            m_conferences->startBySystem(chatId, account);
        }
    });
    auto answer = tl::Ptr<tl::calls::conference::TL_createQuickCallResponse>::create();
    answer->chatId = chatId;
    answer->token = token;
    return DevServer::Reply::result(answer);
}

DevServer::Reply DemoAccount::joinByLink(const DevServer::Call& call)
{
    const auto request = readRequest<tl::conversation::TLPJoinConversation>(call);
    if (!m_callLinks.contains(request.token.toQString())) {
        // Not a call link: a private group's invitation token.
        return m_dialogs.groupRoles()->joinByToken(call);
    }
    const qint32 chatId = m_callLinks.value(request.token.toQString());
    // A join that the group refuses looks to the client like an expired link, the same error as
    // for a stored token without a chat.
    if (chatId == 0 || !m_dialogs.groupRoles()->joinByCallLink(chatId, m_accounts.accountOf(call))) {
        return refused(tl::TL_errorBadRequestTokenExpired::TypeId);
    }
    return done();
}

tl::Ptr<tl::calls::conference::TLConferenceCallInfo>
DemoAccount::runningCall(const ConferencePeer& peer) const
{
    namespace conference = tl::calls::conference;
    // 0 covers both a missing service and a peer without a conference. Past the next test the
    // service is therefore known to exist, and it can be asked for the type without testing the
    // pointer again.
    const qint64 running = m_conferences != nullptr ? m_conferences->conferenceIn(peer) : 0;
    if (running == 0) {
        return tl::Ptr<conference::TL_conferenceCallInfoEmpty>::create();
    }
    auto callInfo = tl::Ptr<conference::TL_conferenceCallInfo>::create();
    callInfo->callId = running;
    callInfo->type = m_conferences->typeOf(running);
    callInfo->service = tl::Ptr<conference::TL_conferenceCallServiceJanus>::create();
    return callInfo;
}

DevServer::Reply DemoAccount::runningConferences(const DevServer::Call& call) const
{
    auto answer = tl::Ptr<tl::calls::conference::TL_getConferenceCallsResponse>::create();
    const qint32 account = m_accounts.accountOf(call);
    // Not an error: without a service or an account, the list comes back empty.
    if (m_conferences == nullptr || account == 0) {
        return DevServer::Reply::result(answer);
    }
    for (const qint64 callId : m_conferences->conferences()) {
        // An account gets the conferences of group chats it is a member of and those of anonymous
        // groups in which it has a user. A null description leaves both pointers null and is
        // passed over.
        const auto running = m_conferences->describe(callId);
        const auto* peer = running ? running->peer->asConferencePeerChat() : nullptr;
        const auto* group = running ? running->peer->asConferencePeerAnonymousChat() : nullptr;
        if ((peer != nullptr && m_dialogs.groupChats()->membersOf(peer->chatId.value).contains(account)) ||
            (group != nullptr &&
             m_dialogs.anonymousGroups()->userOf(group->anonChatId.value, account) != 0)) {
            answer->calls.append(running);
        }
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply DemoAccount::startBot(const DevServer::Call& call)
{
    const auto request = readRequest<tl::bot::TLPStartBot>(call);
    const qint32 account = m_accounts.accountOf(call);
    // Besides the right id, starting needs a dialog with the bot. addBot gives one to the demo
    // user alone, so another account is refused as long as it has no such dialog.
    if (request.botId.value != BotId || !m_dialogs.partnersOf(account).contains(BotId)) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // A second start changes nothing and is answered like the first. The first one marks the
    // account, announces the new state and then sends the help text, so the client hears that the
    // bot has started before its message arrives.
    if (!m_botStarted.contains(account)) {
        m_botStarted.insert(account);
        m_dialogs.announceBotStarted(account, BotId);
        m_dialogs.send(BotId, account, botAnswer(true, QStringLiteral("/help")));
    }
    return done();
}

DevServer::Reply DemoAccount::resolveAlias(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::alias::TLPResolveAlias>(call);
    const QString alias = request.alias.toQString();
    const qint32 account = m_accounts.accountOf(call);
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    auto answer = tl::Ptr<tl::alias::TL_resolveAliasResponse>::create();
    // Attached while still empty and filled further down through entities, which refers to the
    // same object. A branch that finds a match has to add the chat or user there as well as set
    // the peer.
    answer->mentionedUserEntities = entities;
    // The first match wins, in the order public chat, bot, people. A chat and a person of the same
    // name would thus resolve to the chat.
    if (const qint32 chatId = m_dialogs.groupChats()->publicChat(alias); chatId != 0) {
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        chat->chatId = chatId;
        answer->resolvedPeer = chat;
        entities->chats.append(m_dialogs.groupChats()->chatFor(chatId, account));
        return DevServer::Reply::result(answer);
    }
    if (alias == QLatin1String(BotAlias)) {
        answer->resolvedPeer = peerOf(BotId);
        entities->users.append(botUser(m_botStarted.contains(account)));
        return DevServer::Reply::result(answer);
    }
    for (const DemoIdentity* identity : {&DemoUser, &Colleague, &Nurse}) {
        const QString username = m_dialogs.profiles()->usernameOf(identity->id);
        // A person without a username is passed over; otherwise an empty alias would match one.
        // Usernames are compared in any case.
        if (!username.isEmpty() && username.compare(alias, Qt::CaseInsensitive) == 0) {
            answer->resolvedPeer = peerOf(identity->id);
            entities->users.append(describeUser(account, identity->id));
            return DevServer::Reply::result(answer);
        }
    }
    return refused(tl::TL_errorNotFound::TypeId);
}

std::function<tl::Ptr<tl::TLUserStatus>(qint32 account)>
DemoAccount::statusesSeenBy(qint32 viewer, qint32 organizationId) const
{
    // The closure asks the settings when it is called, so each status is the one of that moment.
    // The last argument tells whether the viewer has a dialog with the account. It keeps this and
    // must not outlive the demo account.
    return [this, viewer, organizationId](qint32 account) {
        return m_settings.statusShown(account, organizationId,
                                      m_dialogs.partnersOf(viewer).contains(account));
    };
}

// Returns 0 if nothing stands in the way, otherwise the type id of the error to answer with. The
// search stops at the first hit and looks at group chats before channels, so an account with both
// gets the error about the chat. Organization 0 is let through like the clinic; another one gives
// 0 at once.
quint32 DemoAccount::createdChatsOf(qint32 account, qint32 organizationId) const
{
    if (organizationId != 0 && organizationId != ClinicId) {
        return 0;
    }
    const GroupChats* groups = m_dialogs.groupChats();
    for (const qint32 chatId : groups->chatsOf(account)) {
        const GroupChats::Group* group = groups->group(chatId);
        // A chat that the account made but is alone in does not count: it takes at least one other
        // member.
        if (group != nullptr && group->creator == account && group->members.size() > 1) {
            return tl::TL_errorBadRequestChatNonEmpty::TypeId;
        }
    }
    const AccountChannels* channels = m_dialogs.channels();
    for (const qint32 channelId : channels->createdBy(account)) {
        if (channels->membersOf(channelId).size() > 1) {
            return tl::TL_errorBadRequestChannelNonEmpty::TypeId;
        }
    }
    return 0;
}

DevServer::Reply DemoAccount::fullConversation(const DevServer::Call& call, qint32 organizationId) const
{
    const auto request = readRequest<tl::conversation::TLPGetFullConversation>(call);
    // Anonymous groups and channels are handed to their own stores, request and all. What is left
    // has to be a plain group chat.
    if (request.peer && request.peer->asInputPeerAnonymousChat() != nullptr) {
        return m_dialogs.anonymousGroups()->full(call);
    }
    if (request.peer && request.peer->asInputPeerChannel() != nullptr) {
        return m_dialogs.channels()->full(call);
    }
    const auto* chat = request.peer ? request.peer->asInputPeerChat() : nullptr;
    const qint32 account = m_accounts.accountOf(call);
    // An empty list stands for a missing or different kind of peer and for another organization,
    // so one test below refuses them all together with accounts that are not members. Past that
    // test chat is known not to be null, because the list was filled through it.
    const QList<qint32> members = chat != nullptr && organizationId == ClinicId
                                      ? m_dialogs.groupChats()->membersOf(chat->chatId.value)
                                      : QList<qint32>();
    if (!members.contains(account)) {
        return refused(tl::TL_errorNotFoundConversation::TypeId);
    }
    const tl::Ptr<tl::TLChat> info = m_dialogs.groupChats()->chatFor(chat->chatId.value, account);
    auto full = tl::Ptr<tl::conversation::TL_conversationFullChat>::create();
    full->basicInfo = info;
    for (const tl::Ptr<tl::TLChatParticipant>& participant :
         m_dialogs.groupRoles()->participantsOf(chat->chatId.value)) {
        full->participants.append(participant);
    }
    // Each participant's user goes along, the asker as TL_userSelf and the others with the status
    // that the asker may see.
    for (const qint32 member : members) {
        if (member == account) {
            full->users.append(selfUser(member, organizationId, m_dialogs, m_accounts));
        } else {
            full->users.append(userOf(identityOf(member), organizationId,
                                      statusesSeenBy(account, organizationId), m_dialogs));
        }
    }
    return DevServer::Reply::result(full);
}

void DemoAccount::answerSearches(FixtureTable* table)
{
    table->setHandler(tl::search::TLPSearchUsers::TypeId, [this, table](const DevServer::Call& call) {
        const auto request = readRequest<tl::search::TLPSearchUsers>(call);
        QList<tl::Ptr<tl::TLUser>> found;
        const qint32 asker = m_accounts.accountOf(call);
        const qint32 organizationId = organizationOf(table);
        const QList<tl::Ptr<tl::TLUser>> people =
            peopleOf(asker, organizationId, statusesSeenBy(asker, organizationId), &m_dialogs);
        for (const tl::Ptr<tl::TLUser>& user : people) {
            if (namedBy(user, request.query.toQString())) {
                found.append(user);
            }
        }
        auto answer = tl::Ptr<tl::search::TL_searchUsersResponse>::create();
        answer->users.append(pageOf(found, request.offset.value, request.limit.value));
        // Measured against all the hits and not the page: with 3 hits and offset 0, limit 2 leaves
        // more and limit 3 does not.
        answer->moreAvailable = request.offset.value + request.limit.value < found.size();
        return DevServer::Reply::result(answer);
    });
    table->setHandler(tl::bot::TLPSearchBots::TypeId, [this, table](const DevServer::Call& call) {
        const auto request = readRequest<tl::bot::TLPSearchBots>(call);
        QList<tl::Ptr<tl::TLUser>> found;
        const tl::Ptr<tl::TL_userBot> bot = botUser(m_botStarted.contains(m_accounts.accountOf(call)));
        const QString query = request.query.toQString();
        // The name is searched as one text, so "nic hel" finds Clinic Helper, and the alias is
        // tried as well. Outside the clinic and for an empty query the bot is not found.
        if (organizationOf(table) == ClinicId && !query.isEmpty() &&
            (QStringLiteral("%1 %2")
                 .arg(bot->firstName.toQString(), bot->lastName.toQString())
                 .contains(query, Qt::CaseInsensitive) ||
             bot->alias.toQString().contains(query, Qt::CaseInsensitive))) {
            found.append(bot);
        }
        auto answer = tl::Ptr<tl::bot::TL_searchBotsResponse>::create();
        answer->bots.append(pageOf(found, request.offset.value, request.limit.value));
        answer->totalHits = qint32(found.size());
        return DevServer::Reply::result(answer);
    });
    table->setHandler(tl::search::TLPSearchMessages::TypeId, [this, table](const DevServer::Call& call) {
        const auto request = readRequest<tl::search::TLPSearchMessages>(call);
        // A null peer searches all of the account's conversations. The handler below refuses a
        // request without a peer, so that a missing one does not widen the search to everything.
        return foundMessages(call, organizationOf(table), request.query.toQString(), nullptr,
                             request.offset.value, request.limit.value);
    });
    table->setHandler(tl::search::TLPSearchConversationMessages::TypeId,
                      [this, table](const DevServer::Call& call) {
                          const auto request = readRequest<tl::search::TLPSearchConversationMessages>(call);
                          if (!request.peer) {
                              return refused(tl::TL_errorBadRequest::TypeId);
                          }
                          return foundMessages(call, organizationOf(table), request.query.toQString(),
                                               request.peer.get(), request.offset.value, request.limit.value);
                      });
}

DevServer::Reply DemoAccount::foundMessages(const DevServer::Call& call, qint32 organizationId,
                                            const QString& query, tl::TLInputPeer* peer, qint32 offset,
                                            qint32 limit)
{
    const qint32 account = m_accounts.accountOf(call);
    // Starts with what the dialog store finds; the messages of the fixed people are not in that
    // store and are added in the loop below.
    QList<tl::Ptr<tl::TLMessage>> found = m_dialogs.find(call, query, peer);
    const auto* user = peer != nullptr ? peer->asInputPeerUser() : nullptr;
    qint32 messageId = 0;
    for (const DemoPerson& person : People) {
        if (!knowsPerson(person, account, organizationId)) {
            continue;
        }
        // Raised before the text is compared, so an id does not depend on the query: when the demo
        // user searches for "friday" in organization 3, Clara's message is the one hit from the
        // table and still has id 3, as in conversationsOf.
        ++messageId;
        // With a peer given, a person's message counts if that person is the peer. A peer of
        // another kind leaves user null, which rules out all the people of the table.
        if ((peer == nullptr || (user != nullptr && user->userId.value == person.id)) && !query.isEmpty() &&
            QString::fromLatin1(person.lastMessage).contains(query, Qt::CaseInsensitive)) {
            found.append(lastMessageWith(person, messageId, account));
        }
    }
    // Needed because the two sources are appended one after the other: the result is newest first,
    // and messages of the same second keep the order they were found in. It has to come before the
    // page is cut.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->date.value > b->date.value; });
    auto peers = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    // Holds everyone the account can find and, in the clinic, the bot and all its group chats, not
    // just those on this page.
    peers->users.append(
        peopleOf(account, organizationId, statusesSeenBy(account, organizationId), &m_dialogs));
    if (organizationId == ClinicId) {
        peers->users.append(botUser(m_botStarted.contains(account)));
        const QList<qint32> groups = m_dialogs.groupChats()->chatsOf(account);
        for (const qint32 chatId : groups) {
            peers->chats.append(m_dialogs.groupChats()->chatFor(chatId, account));
        }
    }
    auto answer = tl::Ptr<tl::search::TL_foundMessages>::create();
    answer->messages.append(pageOf(found, offset, limit));
    answer->mentionedUserEntities = peers;
    // The number of hits before paging, so a client can tell whether further pages follow.
    answer->totalHits = qint32(found.size());
    return DevServer::Reply::result(answer);
}

qint32 DemoAccount::askerOf(const DevServer::Call& call) const
{
    const qint32 account = m_accounts.accountOf(call);
    // An account comes first, and a guest's id takes its place where there is none. Callers treat
    // the result as one number and take 0 as a key of nobody.
    return account != 0 ? account : qint32(m_guests.guestOf(call));
}

DevServer::Reply DemoAccount::joinMeetingByLink(const DevServer::Call& call)
{
    const auto request = readRequest<meeting::TLPJoinMeetingCallByToken>(call);
    qint32 chatId = 0;
    const qint64 meetingId = m_meetings.meetingOfToken(request.token.toQString(), &chatId);
    // The refusals come in a fixed order: an unknown token, then a caller without a right to the
    // meeting, then a meeting with no conference to join.
    if (meetingId == 0) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorNotFoundMeeting>::create());
    }
    const qint32 account = m_accounts.accountOf(call);
    // Looked up for a key without an account alone, so further down a guest other than 0 means
    // that the caller is a guest whose right has been tested.
    const qint64 guest = account == 0 ? m_guests.guestOf(call) : 0;
    // A guest's right names one meeting; a key of nobody has none.
    if (account == 0 && !m_guests.mayJoin(guest, meetingId)) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorForbidden>::create());
    }
    // A chat id of 0 means that the meeting has no chat, and so no place where its conference
    // could run.
    if (m_conferences == nullptr || chatId == 0) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorNotFoundCall>::create());
    }
    // Stored before the join, because describeParticipant describes a guest by this name and gives
    // null for a guest without one.
    if (guest != 0) {
        m_guests.setName(guest, request.name.toQString());
    }
    return m_conferences->joinChat(account != 0 ? account : qint32(guest), chatId, request.parameters);
}

tl::Ptr<tl::TLUser> DemoAccount::describeParticipant(qint32 viewer, qint32 userId) const
{
    if (tl::Ptr<tl::TLUser> known = describeUser(viewer, userId)) {
        return known;
    }
    const GuestBook::Guest* guest = m_guests.guest(userId);
    // The other participants get no user for a guest that is unknown or has not given a name yet.
    // A guest with a name is shown as a regular user of the clinic with an empty photo and status.
    if (guest == nullptr || guest->name.isEmpty()) {
        return {};
    }
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = qint32(guest->id);
    user->organizationId = ClinicId;
    user->firstName = guest->name;
    user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    user->link = link;
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// Meant to be called once per service: a second call would connect the signals again, and each
// start, leave and end would be posted or recorded twice.
void DemoAccount::holdConferences(ConferenceService* service)
{
    m_conferences = service;
    service->setAnonymousUsers(
        [this](qint64 group, qint32 account) { return m_dialogs.anonymousGroups()->userOf(group, account); });
    // The service passes the user first and the viewer second, describeParticipant takes them the
    // other way round.
    service->setUsers([this](qint32 user, qint32 viewer) { return describeParticipant(viewer, user); });
    QObject::connect(
        service, &ConferenceService::started, this,
        [this, service](qint64 callId, const ConferencePeer& peer, qint32 createdBy, bool bySystem) {
            // The message that marks the start in the chat is built the same way for both kinds of
            // peer, up to the creator. That field and the store to post in depend on whether the
            // group is anonymous.
            auto created = tl::Ptr<tl::TL_messageActionConferenceCallCreated>::create();
            created->callId = callId;
            created->type = service->typeOf(callId);
            created->isStartedBySystem = bySystem;
            created->service = tl::Ptr<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
            if (peer.isAnonymous()) {
                // A member of an anonymous group is known there by its anonymous user alone.
                auto anonymous = tl::Ptr<tl::TL_anonymousParticipantId>::create();
                anonymous->anonUserId = m_dialogs.anonymousGroups()->userOf(peer.anonymousGroup, createdBy);
                auto creator = tl::Ptr<tl::calls::conference::TL_conferenceParticipantIdAnonymous>::create();
                creator->participantId = anonymous;
                created->createdBy = creator;
                m_dialogs.anonymousGroups()->post(peer.anonymousGroup, createdBy, created);
                return;
            }
            auto creator = tl::Ptr<tl::calls::conference::TL_conferenceParticipantId>::create();
            creator->userId = createdBy;
            created->createdBy = creator;
            m_dialogs.groupChats()->post(peer.chatId, createdBy, created);
        });
    // Each one who took part in a group chat's conference finds it among its recent calls.
    QObject::connect(service, &ConferenceService::left, this,
                     [this](qint64 callId, const ConferencePeer& peer, qint32 user, qint32 createdBy,
                            qint32 createdAt, qint32 durationS) {
                         // A recent call names its peer as a TL_peerChat, and an anonymous group
                         // has no such chat id, so its conferences are left out.
                         if (peer.isAnonymous()) {
                             return;
                         }
                         auto recent = tl::Ptr<tl::calls::recent::TL_recentCall>::create();
                         recent->callId = callId;
                         auto chat = tl::Ptr<tl::TL_peerChat>::create();
                         chat->chatId = peer.chatId;
                         recent->peer = chat;
                         recent->type = tl::Ptr<tl::calls::TL_callTypeRegular>::create();
                         // Outgoing for the one who began the conference, incoming for the others.
                         recent->isOutgoing = user == createdBy;
                         auto created = tl::Ptr<tl::TL_realDateTime>::create();
                         created->timestamp = createdAt;
                         recent->createdAt = created;
                         recent->duration = durationS;
                         recent->isStarted = true;
                         // One object is both stored and announced, so the update shows the same
                         // entry as a later request for the list.
                         m_recentCalls.add(recent, user);
                         m_dialogs.announceRecentCall(user, recent);
                     });
    QObject::connect(service, &ConferenceService::ended, this,
                     [this](qint64 callId, const ConferencePeer& peer, qint32 endedBy, qint32 durationS) {
                         // Carries the call id that the message about the start had, so a client
                         // can pair the two. It is posted in the name of the user who ended the
                         // conference, which may be someone other than its creator.
                         auto finished = tl::Ptr<tl::TL_messageActionConferenceCallFinished>::create();
                         finished->callId = callId;
                         finished->duration = durationS;
                         if (peer.isAnonymous()) {
                             m_dialogs.anonymousGroups()->post(peer.anonymousGroup, endedBy, finished);
                         } else {
                             m_dialogs.groupChats()->post(peer.chatId, endedBy, finished);
                         }
                     });
}

} // namespace cvd::devserver
