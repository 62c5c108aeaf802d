/*
 * Checks the conversation objects a ContextModel holds: chats, channels, anonymous chats, external
 * users and bookmarks. Small builders make schema objects, the tests pass them to the model or to
 * update(), and then read back titles, roles, rights and status lines. Change notices pile up in
 * the fixture's member until takeUpdates() fetches them, so tests drain it before the step whose
 * flags they check. Most answers about rights depend on several things at once, such as the own
 * role, the write policy and a running call, which the tests vary step by step.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvexternaluser.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"

#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
using cvd::base::anonymous::CVAnonymousChat;

namespace {

// Makes a chat in which the own role is regular and writing is allowed. The spaces around the
// title let versionGate() see that the title is kept as sent while the avatar letter skips them.
tl::Ptr<tl::TL_chatPrivate> privateChat(qint32 id, qint32 version)
{
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = id;
    chat->title = " team ";
    chat->version = version;
    chat->participantsCount = 5;
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

// The schema has one type per role, so the role picks the class; any value other than Admin or
// Creator gives an ordinary participant.
tl::Ptr<tl::TLChatParticipant> participant(qint32 userId, int role)
{
    if (role == CVConversationPeer::Admin) {
        auto p = tl::Ptr<tl::TL_chatParticipantAdmin>::create();
        p->userId = userId;
        return p;
    }
    if (role == CVConversationPeer::Creator) {
        auto p = tl::Ptr<tl::TL_chatParticipantCreator>::create();
        p->userId = userId;
        return p;
    }
    auto p = tl::Ptr<tl::TL_chatParticipant>::create();
    p->userId = userId;
    return p;
}

// Adds a user to the model, which addMember() and setParticipants() need to find. The status time
// is the second until which the user counts as online; 0 means not online.
CVUser* addUser(ContextModel* model, qint32 id, qint32 statusTime = 0)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = QStringLiteral("U%1").arg(id);
    CVUser* u = model->addUser(user, true);
    u->setStatusTime(statusTime);
    return u;
}

// Makes an anonymous group where the own role is admin, so that a refused right in the tests comes
// from the state or the kind of chat and not from a low role.
tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate> anonymousGroup(qint64 id, qint32 version, bool suspended)
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = id;
    chat->title = "anon";
    chat->version = version;
    chat->role = tl::Ptr<tl::TL_roleAdmin>::create();
    if (suspended) {
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateSuspended>::create();
    } else {
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    }
    chat->token = "tok";
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->metaData.insert("visitId", "v1");
    return chat;
}

// The own participant is marked by the type of its id, as for conference calls, and the role is a
// separate object.
tl::Ptr<tl::anonymous::TLAnonymousConversationParticipant> anonymousParticipant(qint64 id, bool self,
                                                                                bool admin)
{
    auto p = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
    if (self) {
        auto pid = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
        pid->anonUserId = id;
        p->participantId = pid;
    } else {
        auto pid = tl::Ptr<tl::TL_anonymousParticipantId>::create();
        pid->anonUserId = id;
        p->participantId = pid;
    }
    if (admin) {
        p->role = tl::Ptr<tl::TL_roleAdmin>::create();
    } else {
        p->role = tl::Ptr<tl::TL_roleRegular>::create();
    }
    return p;
}

// Joins the flags of all updates for one peer with OR, so a test does not depend on how many
// notices a change was split into. Updates of other peers are ignored, and 0 means that there was
// none.
quint32 flagsOf(const QList<QPair<CVPeerData*, quint32>>& updates, CVPeerData* peer)
{
    quint32 flags = 0;
    for (const auto& update : updates) {
        if (update.first == peer) {
            flags |= update.second;
        }
    }
    return flags;
}

} // namespace

class TestConversations : public QObject
{
    Q_OBJECT

private slots:
    void versionGate();
    void emptyChat();
    void members();
    void statusLines_data();
    void statusLines();
    void statusLineIsDueWhenAMemberGoes_data();
    void statusLineIsDueWhenAMemberGoes();
    void writePolicy();
    void chatRights();
    void democracy();
    void temporaryContextMembership();
    void channel();
    void anonymousChat();
    void anonymousParticipants();
    void anonymousUsers();
    void externalUsers();
    void bookmarks();
};

void TestConversations::versionGate()
{
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 4));
    QCOMPARE(chat->title(), QStringLiteral(" team "));
    QCOMPARE(chat->avatarText(), QStringLiteral("T"));
    // addChat keeps the gate where it was, so the same object applies again.
    QCOMPARE(chat->version(), -1);
    // The stored version is still -1, so version 4 counts as newer and is taken.
    QVERIFY(chat->update(privateChat(3, 4), true));
    QCOMPARE(chat->version(), 4);
    auto same = privateChat(3, 4);
    same->title = "other";
    // An object with the same version is refused as a whole, so its title must not get through.
    QVERIFY(!chat->update(same, true));
    QCOMPARE(chat->title(), QStringLiteral(" team "));
    auto newer = privateChat(3, 5);
    newer->title = "newer";
    // The second argument decides whether the version is stored: with false the newer title is
    // applied, but the chat stays at version 4.
    QVERIFY(chat->update(newer, false));
    QCOMPARE(chat->title(), QStringLiteral("newer"));
    QCOMPARE(chat->version(), 4);
    // A negative 32-bit id is widened with its sign.
    QCOMPARE(f.model()->addChat(privateChat(qint32(0x80000000), 1))->peerId().id, qint64(-2147483648LL));
}

void TestConversations::emptyChat()
{
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    auto empty = tl::Ptr<tl::TL_chatEmpty>::create();
    empty->id = 3;
    // The empty object carries no version from the test and is applied all the same; it wipes the
    // title, the role and the member count of 5.
    QVERIFY(chat->update(empty, true));
    QCOMPARE(chat->title(), QStringLiteral("Chat deleted"));
    QCOMPARE(chat->role(), 0);
    QVERIFY(chat->isReadOnly());
    QCOMPARE(chat->statusText().text, QStringLiteral("no members"));
}

void TestConversations::members()
{
    ContextFixture f;
    CVUser* first = addUser(f.model(), 1);
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    // Drops the notices caused by the set-up, so that the flags checked further down come from the
    // member changes alone.
    f.member.takeUpdates();
    const auto record = chat->addMember(first, CVConversationPeer::Admin, true);
    // A user who is already a member keeps the existing record and its role: the second call asks
    // for Regular, yet the role stays 2, which is admin.
    QCOMPARE(chat->addMember(first, CVConversationPeer::Regular, true), record);
    QCOMPARE(chat->memberRole(1), 2);
    QVERIFY(chat->isMemberAdmin(1));
    // An id that is not among the members is answered with the regular role, so this value does
    // not prove membership; hasMember() does.
    QCOMPARE(chat->memberRole(99), 1);
    QCOMPARE(chat->membersCount(), 1);

    LogCapture log;
    addUser(f.model(), 2);
    // The new list replaces the old one, so member 1 disappears. User 50 is not in the model and
    // is logged and left out, without stopping the rest.
    chat->setParticipants({participant(2, CVConversationPeer::Creator), participant(50, 1)});
    QVERIFY(log.contains("ERROR", nullptr, "addParticipants() user not found"));
    QVERIFY(!chat->hasMember(1));
    QCOMPARE(chat->creator()->id(), qint64(2));
    // The two addMember() calls are covered as well, since nothing was fetched in between; none of
    // it may raise another flag.
    QCOMPARE(flagsOf(f.member.takeUpdates(), chat), PeerChange::Members);

    chat->removeParticipants({2});
    QVERIFY(chat->creator().isNull());
    QCOMPARE(chat->membersCount(), 0);
}

void TestConversations::statusLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("online");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 0 << "no members";
    // With a single member the online part is left out, even if that member is online.
    QTest::newRow("one online") << 1 << 1 << "1 member";
    QTest::newRow("two, one online") << 2 << 1 << "2 members, 1 online";
    QTest::newRow("two, none online") << 2 << 0 << "2 members";
}

void TestConversations::statusLines()
{
    QFETCH(int, count);
    QFETCH(int, online);
    QFETCH(QString, text);
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    // privateChat() states 5 participants. The row without members adds nobody, so its count comes
    // from this line.
    chat->setMembersCount(0);
    for (int i = 0; i < count; ++i) {
        // 0x7FFFFFFF is the largest 32-bit time and keeps the user online whatever the clock says.
        chat->addMember(addUser(f.model(), i + 1, i < online ? 0x7FFFFFFF : 0), 1, true);
    }
    QCOMPARE(chat->statusText().text, text);
}

void TestConversations::statusLineIsDueWhenAMemberGoes_data()
{
    // Each member online for so many seconds more; 0: not online.
    QTest::addColumn<QList<qint32>>("onlineFor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("dueMs");
    // The line is due 1.5 seconds after the first online member runs out: 1000 seconds give
    // 1000000 + 1500 = 1001500 ms.
    QTest::newRow("one online a while")
        << QList<qint32>{1000, 0, 0} << "3 members, 1 online" << qint64(1001500);
    // The smaller of the two times counts: 20 seconds give 20000 + 1500 = 21500 ms.
    QTest::newRow("the sooner of two") << QList<qint32>{1000, 20} << "2 members, 2 online" << qint64(21500);
    QTest::newRow("online until this second") << QList<qint32>{1, 0} << "2 members, 1 online" << qint64(2500);
    // With nobody online there is nothing to wait for, and 0 stands for no refresh.
    QTest::newRow("nobody online") << QList<qint32>{0, 0} << "2 members" << qint64(0);
}

// The members line is asked again a little after the first member counted online runs out, as
// an online user's own line is: a member whose status ran out is no longer counted.
void TestConversations::statusLineIsDueWhenAMemberGoes()
{
    QFETCH(QList<qint32>, onlineFor);
    QFETCH(QString, text);
    QFETCH(qint64, dueMs);
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    chat->setMembersCount(0);
    // Read once before the loop, so that all members are measured from the same second of the
    // server clock.
    const qint32 now = cvd::Clock::instance().serverNow();
    for (qsizetype i = 0; i < onlineFor.size(); ++i) {
        chat->addMember(addUser(f.model(), qint32(i) + 1, onlineFor[i] != 0 ? now + onlineFor[i] : 0), 1,
                        true);
    }
    const PeerStatusLine line = chat->statusText();
    QCOMPARE(line.text, text);
    // The clock may pass into the next second meanwhile.
    QVERIFY2(line.refreshMs <= dueMs && line.refreshMs >= dueMs - 1000,
             qPrintable(QString::number(line.refreshMs)));
}

void TestConversations::writePolicy()
{
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    f.member.takeUpdates();
    chat->setWritePolicy(CVChatPeer::WriteWhileCall);
    QCOMPARE(flagsOf(f.member.takeUpdates(), chat), PeerChange::FullChat);
    // Setting the policy that is already in force must not send a notice.
    chat->setWritePolicy(CVChatPeer::WriteWhileCall);
    QVERIFY(f.member.takeUpdates().isEmpty());
    QVERIFY(chat->isReadOnly());
    QVERIFY(chat->canJoinConference() == false);
    // The call is what this policy waits for: the regular member may now write and join, but
    // cannot start a second conference beside the running one.
    f.model()->addConferenceCall(chat->peerId(), 77, CallParticipantId::forUser(1), ConferenceCallType());
    QVERIFY(!chat->isReadOnly());
    QVERIFY(chat->canJoinConference());
    QVERIFY(!chat->canStartConference());
    QCOMPARE(flagsOf(f.member.takeUpdates(), chat), PeerChange::ConferenceCall);
    // The call has to go first; otherwise the admin's right to write below could still come from
    // the call.
    f.model()->removeConferenceCall(chat->peerId());
    chat->setRole(CVConversationPeer::Admin);
    QVERIFY(!chat->isReadOnly());
}

void TestConversations::chatRights()
{
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    QVERIFY(!chat->canManageCall());
    QVERIFY(!chat->isAdmin());
    chat->setRole(CVConversationPeer::Admin);
    QVERIFY(chat->canManageCall());
    QVERIFY(chat->canDeleteForEveryone());
    // Admin rights in an ordinary chat stop short of the owner's, unlike in the anonymous group
    // further down.
    QVERIFY(!chat->hasOwnerRights());
    f.model()->addConferenceCall(chat->peerId(), 5, CallParticipantId::forUser(1),
                                 ConferenceCallType(ConferenceCallType::Broadcast, true, false));
    // For the admin a running broadcast opens only the broadcast way in, not the conference one.
    QVERIFY(chat->canJoinBroadcast());
    QVERIFY(!chat->canJoinConference());
    chat->setRole(CVConversationPeer::Creator);
    // The same broadcast is still running, but with the creator role canJoinBroadcast() answers
    // no.
    QVERIFY(!chat->canJoinBroadcast());
    QVERIFY(chat->hasOwnerRights());
}

void TestConversations::democracy()
{
    ContextFixture f;
    CVChat* chat = f.model()->addChat(privateChat(3, 1));
    chat->addMember(addUser(f.model(), 1), CVConversationPeer::Regular, true);
    chat->addMember(addUser(f.model(), 2), CVConversationPeer::Creator, true);
    chat->addMember(addUser(f.model(), 3), CVConversationPeer::Outsider, true);
    // Under democracy the reported roles shift: the regular member reads as 2, the creator as 6,
    // and the outsider stays at 0. The chat's own regular role counts as admin as well.
    chat->setDemocracy(true, true);
    QCOMPARE(chat->memberRole(1), 2);
    QCOMPARE(chat->memberRole(2), 6);
    QCOMPARE(chat->memberRole(3), 0);
    QVERIFY(chat->isAdmin());
    chat->setDemocracy(false, true);
    // The stored role was not overwritten, so switching democracy off brings the regular role
    // back.
    QCOMPARE(chat->memberRole(1), 1);
}

void TestConversations::temporaryContextMembership()
{
    TestContext context(7, true);
    CVChat* chat = context.model()->addChat(privateChat(3, 1));
    chat->setRole(CVConversationPeer::Outsider);
    QVERIFY(!chat->isMember());
    // In this kind of context someone with the outsider role is neither member nor outsider and is
    // not offered to join either.
    QVERIFY(!chat->isOutsider());
    QVERIFY(!chat->canJoin());
    context.model()->addConferenceCall(chat->peerId(), 1, CallParticipantId::forUser(1),
                                       ConferenceCallType());
    // A call in the chat is enough to be treated as a member, although the role is still that of
    // an outsider.
    QVERIFY(chat->isMember());
}

void TestConversations::channel()
{
    ContextFixture f;
    auto object = tl::Ptr<tl::TL_channel>::create();
    object->id = 8;
    object->title = "news";
    object->accessHash = 99;
    object->version = 2;
    object->role = tl::Ptr<tl::TL_roleRegular>::create();
    object->signatures = true;
    CVChannel* channel = f.model()->addChannel(object);
    // A regular member only reads a channel; the admin role set further down lifts that.
    QVERIFY(channel->isReadOnly());
    QVERIFY(channel->isPublic());
    QCOMPARE(channel->inputPeer()->asInputPeerChannel()->accessHash.value, qint64(99));
    QCOMPARE(channel->asSender()->displayName(), QStringLiteral("news"));
    // The signatures setting selects the type of sender id, so the same channel gives a signed id
    // now and a plain one after setSignatures(false).
    QVERIFY(channel->senderId()->asSenderIdChannelSigned());
    channel->setSignatures(false);
    QCOMPARE(channel->senderId()->asSenderIdChannel()->channelId.value, 8);
    channel->setRole(CVConversationPeer::Admin);
    QVERIFY(!channel->isReadOnly());
    QCOMPARE(dialogsListIndex(channel), 1);
    auto empty = tl::Ptr<tl::TL_channelEmpty>::create();
    QVERIFY(channel->update(empty, true));
    QCOMPARE(channel->title(), QStringLiteral("Channel deleted"));
}

void TestConversations::anonymousChat()
{
    ContextFixture f;
    // The id needs 33 bits; cut to 32 it would become 0, so the comparison shows that it is kept
    // whole.
    CVAnonymousChat* chat = f.model()->addAnonymousChat(anonymousGroup(0x100000000LL, 1, true));
    QCOMPARE(chat->peerId(), PeerId(PeerId::AnonymousChat, 0x100000000LL));
    // The own role is admin, so it is the suspended state that forbids writing.
    QVERIFY(chat->isReadOnly());
    QVERIFY(!chat->canCall());
    QCOMPARE(chat->metadataValue("visitId"), QStringLiteral("v1"));
    QVERIFY(chat->metadataValue("missing").isEmpty());
    QCOMPARE(dialogsListIndex(chat), 0);
    QVERIFY(chat->update(anonymousGroup(0x100000000LL, 2, false), true));
    QVERIFY(!chat->isReadOnly());
    // Even in its normal state a group has no direct calls, only conferences; the private chat at
    // the end is the reverse.
    QVERIFY(!chat->canCall());
    QVERIFY(chat->canStartConference());
    QVERIFY(chat->hasOwnerRights());
    // Version 2 is already stored, so neither the suspended state nor the title of this object may
    // be taken over.
    auto same = anonymousGroup(0x100000000LL, 2, true);
    same->title = "changed";
    QVERIFY(!chat->update(same, true));
    QCOMPARE(chat->title(), QStringLiteral("anon"));

    auto empty = tl::Ptr<tl::anonymous::TL_anonymousChatEmpty>::create();
    QVERIFY(chat->update(empty, true));
    QCOMPARE(chat->title(), QStringLiteral("Chat deleted"));
    // Deleting the chat clears the title and the metadata but leaves the stored version as it was.
    QCOMPARE(chat->version(), 2);
    QVERIFY(chat->metadataValue("visitId").isEmpty());

    auto inPrivate = tl::Ptr<tl::anonymous::TL_anonymousChatInPrivate>::create();
    inPrivate->id = 5;
    inPrivate->version = 1;
    inPrivate->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    inPrivate->role = tl::Ptr<tl::TL_roleRegular>::create();
    CVAnonymousChat* direct = f.model()->addAnonymousChat(inPrivate);
    QVERIFY(direct->canCall());
    QVERIFY(!direct->canStartConference());
    QVERIFY(!direct->canStartBroadcast());
    // No own participant is known for this chat yet, so the sender id is 0.
    QCOMPARE(direct->senderId()->asSenderIdAnonymousUser()->anonUserId.value, qint64(0));
}

void TestConversations::anonymousParticipants()
{
    ContextFixture f;
    CVAnonymousChat* chat = f.model()->addAnonymousChat(anonymousGroup(4, 1, false));
    auto a = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
    a->id = 10;
    a->name = "me";
    auto b = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
    b->id = 11;
    b->name = "bob";
    // Participants carry only an id, so the users must be in the model before setParticipants()
    // looks them up.
    f.model()->addAnonymousUsers({a, b});
    f.member.takeUpdates();
    LogCapture log;
    chat->setParticipants({anonymousParticipant(10, true, false), anonymousParticipant(11, false, true),
                           anonymousParticipant(12, false, false)});
    // Participant 12 has no user in the model: it is logged once and skipped, which leaves the two
    // members counted below.
    QCOMPARE(log.count("ERROR", nullptr, "addParticipants() anonymous user not found"), 1);
    // The own id is learned from the participant whose id has the self type, and senderId() uses
    // it from then on.
    QCOMPARE(chat->selfParticipantId(), qint64(10));
    QCOMPARE(chat->members().size(), 2);
    QCOMPARE(chat->senderId()->asSenderIdAnonymousUser()->anonUserId.value, qint64(10));
    f.member.takeUpdates();

    chat->changeParticipantRoles({anonymousParticipant(10, true, true)});
    QCOMPARE(chat->role(), 2);
    // The changed participant is the own one, so the chat's own role follows and OwnRole is
    // reported next to Members.
    QCOMPARE(flagsOf(f.member.takeUpdates(), chat), PeerChange::Members | PeerChange::OwnRole);

    auto selfId = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
    selfId->anonUserId = 10;
    chat->removeParticipants({selfId});
    // Removing the own participant drops the own role to 0, and the notice names Members alone.
    QCOMPARE(chat->role(), 0);
    QCOMPARE(flagsOf(f.member.takeUpdates(), chat), PeerChange::Members);
}

void TestConversations::anonymousUsers()
{
    ContextFixture f;
    auto empty = tl::Ptr<tl::anonymous::TL_anonymousUserEmpty>::create();
    empty->id = 3;
    f.model()->addAnonymousUsers({empty});
    auto* user = f.model()->anonymousUser(3);
    QCOMPARE(user->avatarText(), QStringLiteral("?"));
    QCOMPARE(user->participantId(), CallParticipantId(CallParticipantId::Anonymous, 3));
    auto self = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
    self->id = 3;
    self->name = "zed";
    f.model()->addAnonymousUsers({self});
    // The full data fills the object that the empty one had created, so pointers handed out
    // earlier stay valid.
    QCOMPARE(f.model()->anonymousUser(3), user);
    QCOMPARE(user->avatarText(), QStringLiteral("Z"));
    QCOMPARE(user->participantId().kind, int(CallParticipantId::AnonymousSelf));
    // An empty object that arrives later must not take away what is already known.
    f.model()->addAnonymousUsers({empty});
    QVERIFY(user->isSelf());
    auto sender = tl::Ptr<tl::TL_senderIdAnonymousUser>::create();
    sender->anonUserId = 3;
    QCOMPARE(f.model()->sender(sender, false), static_cast<CVSender*>(user));
}

void TestConversations::externalUsers()
{
    ContextFixture f;
    const auto make = [](const QString& address, const QString& name) {
        auto user = tl::Ptr<tl::TL_externalUserEmail>::create();
        user->id = address;
        user->name = name;
        return user;
    };
    CVExternalUser* ann = f.model()->addExternalUser(make("ann@example.org", "Ann Lee"));
    QCOMPARE(ann->displayName(), QStringLiteral("Ann Lee"));
    QCOMPARE(ann->avatarText(), QStringLiteral("AL"));
    // The address is the key. A second object with the same address returns the existing user and
    // does not replace the name.
    QCOMPARE(f.model()->addExternalUser(make("ann@example.org", "Other")), ann);
    QCOMPARE(ann->name(), QStringLiteral("Ann Lee"));
    QCOMPARE(ann->tlPeer()->asPeerEmail()->id.toQString(), QStringLiteral("ann@example.org"));
    QCOMPARE(ann->inputPeer()->asInputPeerEmail()->userId.toQString(), QStringLiteral("ann@example.org"));
    // The initials come from the first and the last word; with one word both are the same, hence
    // "AA".
    QCOMPARE(f.model()->addExternalUser(make("solo@example.org", "Ann"))->avatarText(), QStringLiteral("AA"));
    // Without a name the address stands in for it, and the avatar shows only its first letter.
    CVExternalUser* nameless = f.model()->addExternalUser(make("zoe@example.org", ""));
    QCOMPARE(nameless->displayName(), QStringLiteral("zoe@example.org"));
    QCOMPARE(nameless->avatarText(), QStringLiteral("Z"));
    QCOMPARE(nameless->statusText().text, QStringLiteral("zoe@example.org"));
}

void TestConversations::bookmarks()
{
    ContextFixture f;
    // The bookmarks peer was never added; peerOrCreate() makes it on request.
    CVPeerData* peer = f.model()->peerOrCreate(PeerId(PeerId::Bookmarks, 1));
    QVERIFY(peer->asBookmarks());
    QCOMPARE(peer->displayName(), QStringLiteral("Saved Messages"));
    QVERIFY(peer->statusText().text.isEmpty());
    QVERIFY(peer->avatarText().isEmpty());
    QVERIFY(peer->tlPeer()->asPeerBookmarks());
    // Kinds that name no peer give a null pointer instead of a new object, both None and the
    // unknown number 6.
    QVERIFY(f.model()->peerOrCreate(PeerId(PeerId::None, 1)) == nullptr);
    QVERIFY(f.model()->peerOrCreate(PeerId(6, 1)) == nullptr);
}

QTEST_GUILESS_MAIN(TestConversations)
#include "tst_conversations.moc"
