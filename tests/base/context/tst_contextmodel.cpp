/*
 * Checks the ContextModel, which registers peers, photos and conference calls and also keeps
 * conversation bounds, drafts, notification settings and status privacy. Helpers build small TL
 * objects; a test feeds them to the model and reads the result back through its lookups. Where
 * notices matter, the fixture's member records peer updates, and takeUpdates() both delivers and
 * empties them, so tests call it once after their setup to start from nothing. Resetting must drop
 * the registered objects and restore the starting bounds, yet keep the status privacy.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvsenderunknownuser.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"

#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/notificationssettingssubscriber.h"

#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
namespace conf = tl::calls::conference;

namespace {

// The first name follows from the id, as in "U5" for 5, so a test can tell whether a stored user
// was overwritten.
tl::Ptr<tl::TL_user> user(qint32 id)
{
    auto u = tl::Ptr<tl::TL_user>::create();
    u->id = id;
    u->firstName = QStringLiteral("U%1").arg(id);
    return u;
}

// Two photos built with the same id differ in nothing but the caption, which makes an update in
// place easy to see.
tl::Ptr<tl::TL_photo> photo(qint64 id, const QString& caption)
{
    auto p = tl::Ptr<tl::TL_photo>::create();
    p->id = id;
    p->caption = caption;
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = "a";
    size->location = tl::Ptr<tl::TL_fileLocation>::create();
    size->width = 160;
    p->sizes.append(size);
    return p;
}

// The creator is user 1 and the type is broadcast whatever the arguments; a test that needs
// another creator replaces it afterwards.
tl::Ptr<conf::TLConferenceCall> call(qint32 chatId, qint64 callId)
{
    auto c = tl::Ptr<conf::TL_conferenceCall>::create();
    auto peer = tl::Ptr<conf::TL_conferencePeerChat>::create();
    peer->chatId = chatId;
    c->peer = peer;
    c->callId = callId;
    auto creator = tl::Ptr<conf::TL_conferenceParticipantId>::create();
    creator->userId = 1;
    c->createdBy = creator;
    c->type = tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create();
    return c;
}

tl::Ptr<tl::TL_chatPublic> chat(qint32 id)
{
    auto c = tl::Ptr<tl::TL_chatPublic>::create();
    c->id = id;
    c->version = 1;
    c->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return c;
}

// Returns the base type and sets no draft. A test that needs a draft casts back to
// TL_conversation, which is valid because that is what is created here.
tl::Ptr<tl::conversation::TLConversation> conversation(const tl::Ptr<tl::TLPeer>& peer, qint32 date,
                                                       qint32 top = 10, qint32 unread = 0)
{
    auto c = tl::Ptr<tl::conversation::TL_conversation>::create();
    c->peer = peer;
    c->topMessage = top;
    c->topMessageDate = date;
    c->unreadCount = unread;
    return c;
}

tl::Ptr<tl::TLPeer> peerUser(qint32 id)
{
    auto p = tl::Ptr<tl::TL_peerUser>::create();
    p->userId = id;
    return p;
}

// Builds a muted state with the given end time, so a muteUntil of 0 read back later means that the
// settings were not applied or were reset.
tl::Ptr<tl::TL_userNotifySettings> notifySettings(const tl::Ptr<tl::TLNotifyPeer>& peer, qint32 muteUntil)
{
    auto state = tl::Ptr<tl::TL_notifySettingStateMuted>::create();
    state->muteUntil = muteUntil;
    state->showPreviews = true;
    auto s = tl::Ptr<tl::TL_userNotifySettings>::create();
    s->peer = peer;
    s->state = state;
    return s;
}

// Counts the notices sent for a whole kind of peers; changes for a single peer reach the context's
// members instead.
struct SettingsCounter : cvd::base::NotificationsSettingsSubscriber
{
    void onNotificationsSettingsChanged() override { ++changes; }
    int changes = 0;
};

} // namespace

class TestContextModel : public QObject
{
    Q_OBJECT

private slots:
    void lookupsByKind();
    void usersInIdOrder();
    void addPeersKeepsKnownUsers();
    void senders();
    void photos();
    void conferenceCalls();
    void conferenceCallFullInfo();
    void resetKeepsStatusPrivacy();
    void initSelf();
    void businessCategories();
    void conversationPages();
    void conversationCloudDrafts();
    void fullConversationAnswers();
    void notifySettingsByPeer_data();
    void notifySettingsByPeer();
    void resetNotifySettings();
    void statusPrivacy();
};

// User 5 and chat 5 share a number but not a key: lookups go by kind and id together. A default
// PeerId and a kind with no such entry both give null.
void TestContextModel::lookupsByKind()
{
    ContextFixture f;
    f.model()->addUser(user(5), false);
    QVERIFY(f.model()->user(5) != nullptr);
    QVERIFY(f.model()->chat(5) == nullptr);
    f.model()->addChat(chat(5));
    QVERIFY(f.model()->chat(5) != nullptr);
    QVERIFY(f.model()->peer(PeerId(PeerId::Chat, 5)) != f.model()->peer(PeerId(PeerId::User, 5)));
    QVERIFY(f.model()->peer(PeerId()) == nullptr);
    QVERIFY(f.model()->channel(5) == nullptr);
}

void TestContextModel::usersInIdOrder()
{
    ContextFixture f;
    // The ids are compared as signed numbers, so -3 comes before 4 and 9. They are added out of
    // order to show that the order of insertion does not matter.
    for (qint32 id : {9, -3, 4}) {
        f.model()->addUser(user(id), false);
    }
    // The chat and the bookmarks are peers too, but must not turn up in the list of users.
    f.model()->addChat(chat(1));
    f.model()->peerOrCreate(PeerId(PeerId::Bookmarks, 1));
    QList<qint64> ids;
    for (CVUser* u : f.model()->users()) {
        ids.append(u->peerId().id);
    }
    QCOMPARE(ids, (QList<qint64>{-3, 4, 9}));
}

// Entities that come along with an answer fill gaps and do not overwrite: user 1 keeps "U1"
// although the entity says "Other", while user 2, the chat and the e-mail user are new and get
// registered.
void TestContextModel::addPeersKeepsKnownUsers()
{
    ContextFixture f;
    f.model()->addUser(user(1), true);
    f.member.takeUpdates();
    tl::TL_mentionedUserEntities entities;
    auto renamed = user(1);
    renamed->firstName = "Other";
    entities.users.append(renamed);
    entities.users.append(user(2));
    entities.chats.append(chat(3));
    auto external = tl::Ptr<tl::TL_externalUserEmail>::create();
    external->id = "x@example.org";
    entities.extUsers.append(external);
    f.model()->addPeers(entities);
    QCOMPARE(f.model()->user(1)->firstName(), QStringLiteral("U1"));
    QCOMPARE(f.model()->user(2)->firstName(), QStringLiteral("U2"));
    QVERIFY(f.model()->chat(3) != nullptr);
    QVERIFY(f.model()->peer(PeerId::forEmail("x@example.org")) != nullptr);
    const auto updates = f.member.takeUpdates();
    // The single update is for user 2: the known user did not change, and the new chat and e-mail
    // user are not reported here.
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().first, static_cast<CVPeerData*>(f.model()->user(2)));
}

// An unknown user resolves to null unless the second argument is true. Then a placeholder is made,
// which is not a peer and is handed out again on the next call. Once the user is registered, the
// same sender resolves to the real peer.
void TestContextModel::senders()
{
    ContextFixture f;
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = 40;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    QVERIFY(f.model()->sender(sender, false) == nullptr);
    CVSender* placeholder = f.model()->sender(sender, true);
    QVERIFY(placeholder != nullptr);
    QCOMPARE(f.model()->sender(sender, true), placeholder);
    QCOMPARE(placeholder->displayName(), QStringLiteral("User #40"));
    QVERIFY(placeholder->asPeer() == nullptr);
    // Id 0 gets a general name instead of "User #0".
    QCOMPARE(f.model()->senderUnknownUser(0)->displayName(), QStringLiteral("Unknown user"));
    f.model()->addUser(user(40), false);
    QCOMPARE(f.model()->sender(sender, true)->asPeer(), static_cast<CVPeerData*>(f.model()->user(40)));

    auto temp = tl::Ptr<tl::TL_quenmarkUserIdTemp>::create();
    // This is 2 to the power of 33, too large for 32 bits, so the check below fails if the id is
    // narrowed on the way. Such a sender is found even though the second argument is false.
    temp->id = 0x200000000LL;
    auto guest = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    guest->id = temp;
    auto guestSender = tl::Ptr<tl::TL_senderIdUser>::create();
    guestSender->userId = guest;
    QCOMPARE(f.model()->sender(guestSender, false)->id(), qint64(0x200000000LL));

    // Placeholders are made for users; an unregistered channel gives null even when creation is
    // asked for.
    auto channelSender = tl::Ptr<tl::TL_senderIdChannel>::create();
    channelSender->channelId = 6;
    QVERIFY(f.model()->sender(channelSender, true) == nullptr);
}

void TestContextModel::photos()
{
    ContextFixture f;
    QVERIFY(f.model()->addPhoto(tl::Ptr<tl::TL_photoEmpty>::create()) == nullptr);
    // Adding the same id again must update the existing object: the caption turns from "a" to "b"
    // while the object and its slot stay the same, so pointers held elsewhere remain valid.
    CVPhotoMedia* first = f.model()->addPhoto(photo(3, "a"));
    const auto slot = first->photoAt(6);
    CVPhotoMedia* again = f.model()->addPhoto(photo(3, "b"));
    QCOMPARE(again, first);
    QCOMPARE(first->caption(), QStringLiteral("b"));
    QCOMPARE(first->photoAt(6), slot);
    QCOMPARE(f.model()->photo(3), first);
}

// A synced list is taken as complete: calls named in it are registered with their chats, and a
// call missing from it is removed.
void TestContextModel::conferenceCalls()
{
    ContextFixture f;
    CVChat* c = f.model()->addChat(chat(2));
    // Clears the updates from adding the chat, as the check below looks at the first one recorded.
    f.member.takeUpdates();
    conf::TL_getConferenceCallsResponse response;
    response.calls.append(call(2, 10));
    f.model()->syncConferenceCalls(response);
    ConferenceCall* registered = f.model()->conferenceCall(c->peerId());
    QVERIFY(registered != nullptr);
    QVERIFY(registered->isBroadcast());
    QCOMPARE(registered->peer(), static_cast<CVPeerData*>(c));
    // Compares the whole flag value and not one bit, so an unrelated change in the same update
    // would fail here.
    QCOMPARE(f.member.takeUpdates().first().second, PeerChange::ConferenceCall);

    class Watcher : public ConferenceCallSubscriber
    {
    public:
        void onConferenceCallDestroyed() override { ++destroyed; }
        int destroyed = 0;
    } watcher;
    watcher.setConferenceCall(registered);
    // Another call id replaces the call; the old one tells its subscribers.
    f.model()->addConferenceCall(c->peerId(), 11, CallParticipantId::forUser(1), ConferenceCallType());
    QCOMPARE(watcher.destroyed, 1);
    // The subscriber must have let go of the replaced call, or it would keep a pointer to a
    // destroyed object.
    QVERIFY(watcher.conferenceCall() == nullptr);
    QCOMPARE(f.model()->conferenceCall(c->peerId())->callId(), qint64(11));

    // An empty response says that no call is running, so call 11 goes and the chat reports the
    // change.
    f.model()->syncConferenceCalls(conf::TL_getConferenceCallsResponse());
    QVERIFY(f.model()->conferenceCall(c->peerId()) == nullptr);
    QCOMPARE(f.member.takeUpdates().first().second, PeerChange::ConferenceCall);
}

void TestContextModel::conferenceCallFullInfo()
{
    ContextFixture f;
    CVChat* c = f.model()->addChat(chat(2));
    ConferenceCall* registered =
        f.model()->addConferenceCall(c->peerId(), 10, CallParticipantId::forUser(1), ConferenceCallType());
    // Wraps a call of chat 2 and replaces the helper's creator, user 1, so that applying the info
    // shows up as a new creator.
    const auto fullInfo = [](qint64 callId, qint32 creator, qint32 version) {
        conf::TL_conferenceCallFullInfo info;
        info.basicInfo = call(2, callId);
        auto createdBy = tl::Ptr<conf::TL_conferenceParticipantId>::create();
        createdBy->userId = creator;
        // The basic info is held by its base type; the cast is valid because call() creates a
        // TL_conferenceCall.
        static_cast<conf::TL_conferenceCall&>(*info.basicInfo).createdBy = createdBy;
        info.version = version;
        return info;
    };
    f.model()->applyConferenceCallFullInfo(fullInfo(10, 4, 6));
    QCOMPARE(registered->creatorId(), CallParticipantId::forUser(4));
    QCOMPARE(registered->version(), 6);
    // The info of an earlier call of the chat leaves the running one as it is.
    f.model()->applyConferenceCallFullInfo(fullInfo(9, 5, 7));
    QCOMPARE(registered->creatorId(), CallParticipantId::forUser(4));
    QCOMPARE(registered->version(), 6);
    // Nor does a chat without a call get one.
    f.model()->removeConferenceCall(c->peerId());
    f.model()->applyConferenceCallFullInfo(fullInfo(10, 4, 8));
    QVERIFY(f.model()->conferenceCall(c->peerId()) == nullptr);
}

// A self user and a call are registered so that the reset has something to drop. The status
// privacy arrives with the self user and must still read 1 when that user is gone.
void TestContextModel::resetKeepsStatusPrivacy()
{
    ContextFixture f;
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = 3;
    self->statusPrivacy = tl::Ptr<tl::TL_userStatusPrivacyForContacts>::create();
    f.model()->addUser(self, true);
    f.model()->addConferenceCall(PeerId(PeerId::Chat, 2), 1, CallParticipantId(), ConferenceCallType());
    f.model()->reset();
    QVERIFY(f.model()->selfUser() == nullptr);
    QCOMPARE(f.model()->selfId(), qint64(0));
    QCOMPARE(f.model()->statusPrivacy(), 1);
    QCOMPARE(f.model()->unreadTotal(), qint64(0));
    // The lower bounds start at the largest value of their type, so the first real id or date is
    // sure to move them down.
    QCOMPARE(f.model()->lowestRecentCallId(), quint64(0x7FFFFFFFFFFFFFFFULL));
    QCOMPARE(f.model()->meetingsEarliestStart(0), qint64(0x7FFFFFFFFFFFFFFFLL));
    QCOMPARE(f.model()->dialogsOldestDate(2), 0x7FFFFFFF);
    QVERIFY(f.model()->user(3) == nullptr);
    QVERIFY(f.model()->conferenceCall(PeerId(PeerId::Chat, 2)) == nullptr);
    // The updates queued by the setup were never collected, so this also shows that a reset drops
    // them; delivered now, they would name peers that the model no longer has.
    QVERIFY(f.member.takeUpdates().isEmpty());
}

void TestContextModel::initSelf()
{
    ContextFixture account;
    account.model()->initSelf();
    QVERIFY(account.model()->peer(PeerId(PeerId::Bookmarks, 1)) != nullptr);
    QVERIFY(account.model()->selfUser() == nullptr);

    TestContext guest(7, true);
    RecordingMember member(&guest);
    guest.model()->initSelf();
    CVUser* self = guest.model()->selfUser();
    QVERIFY(self != nullptr);
    QCOMPARE(guest.model()->selfId(), qint64(0x7FFFFFFFFFFFFFFFLL));
    QCOMPARE(self->firstName(), QStringLiteral("???"));
    QVERIFY(self->isSelf());
    // The self user is put in place without telling the members that a peer was added.
    QVERIFY(member.added.isEmpty());
    QVERIFY(guest.model()->peer(PeerId(PeerId::Bookmarks, 1)) == nullptr);
}

void TestContextModel::businessCategories()
{
    ContextFixture f;
    f.model()->businessCategories().add(4, "Dentists");
    f.model()->businessCategories().add(2, "Clinics");
    // The first name given for an id stays: this second entry for 4 is ignored, which leaves two
    // categories.
    f.model()->businessCategories().add(4, "Other");
    QCOMPARE(f.model()->businessCategories().categories().size(), 2);
    QCOMPARE(f.model()->businessCategories().category(4)->name, QStringLiteral("Dentists"));
    QVERIFY(f.model()->businessCategories().category(9).isNull());
    f.model()->reset();
    QVERIFY(f.model()->businessCategories().categories().isEmpty());
}

void TestContextModel::conversationPages()
{
    ContextFixture f;
    f.model()->addUser(user(5), true);
    f.model()->addUser(user(6), true);
    // Registers the bookmarks peer, which the bookmarks conversation in the page below refers to.
    f.model()->initSelf();
    LogCapture log;
    // The page mixes good entries with a null one and with user 77, who is not registered. Neither
    // may stop the rest from being read, so the oldest date is the least of 500, 300, 400 and 200.
    f.model()->parseConversations({conversation(peerUser(5), 500, 41, 3),
                                   conversation(peerUser(6), 300),
                                   {},
                                   conversation(tl::Ptr<tl::TL_peerBookmarks>::create(), 400),
                                   conversation(peerUser(77), 200)},
                                  1);
    // The unregistered user's date still counts; it gets no history.
    QCOMPARE(f.model()->dialogsOldestDate(1), 200);
    // The page was read for list 1, so lists 0 and 2 keep their starting value.
    QCOMPARE(f.model()->dialogsOldestDate(0), 0x7FFFFFFF);
    QCOMPARE(f.model()->dialogsOldestDate(2), 0x7FFFFFFF);
    // The null entry accounts for this error and user 77 for the next one; each is logged once.
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("parseConversations() unknown conversation type")),
             1);
    QCOMPARE(log.count("ERROR", "model", QStringLiteral("history() => null peer")), 1);
    History* h = f.model()->history(PeerId(PeerId::User, 5), false);
    QCOMPARE(h->topMessageId(), 41);
    QCOMPARE(h->unreadCount(), 3);
    QCOMPARE(h->topMessageDate(), 500);
    QVERIFY(h->isInDialogs());
    QVERIFY(f.model()->user(5)->hasConversation());
    QVERIFY(f.model()->history(CVBookmarks::Key, false)->isInDialogs());
    // A later page of older dates moves the bound down only.
    f.model()->parseConversations({conversation(peerUser(5), 900)}, 1);
    QCOMPARE(f.model()->dialogsOldestDate(1), 200);
    // The history takes over the newer date, 500 becoming 900, while the list keeps the lower of
    // 200 and 900.
    QCOMPARE(h->topMessageDate(), 900);
}

void TestContextModel::conversationCloudDrafts()
{
    ContextFixture f;
    f.model()->addUser(user(5), true);
    f.model()->addUser(user(6), true);
    // The draft belongs to the concrete type, so the helper's base pointer is cast back before it
    // is set.
    auto withDraft = conversation(peerUser(5), 500).staticCast<tl::conversation::TL_conversation>();
    auto draft = tl::Ptr<tl::messages::TL_messageDraft>::create();
    auto text = tl::Ptr<tl::messages::TL_richText>::create();
    text->text = QStringLiteral("later");
    draft->text = text;
    draft->date = 450;
    withDraft->draft = draft;
    auto withoutDraft = conversation(peerUser(6), 400).staticCast<tl::conversation::TL_conversation>();
    // An empty draft object must lead to no cloud draft at all, not to one with empty text.
    withoutDraft->draft = tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
    f.model()->parseConversations({withDraft, withoutDraft}, 0);
    const Draft* cloud = f.model()->history(PeerId(PeerId::User, 5), false)->cloudDraft();
    QVERIFY(cloud != nullptr);
    QCOMPARE(cloud->kind(), Draft::Message);
    QCOMPARE(cloud->text(), QStringLiteral("later"));
    QCOMPARE(cloud->date(), 450);
    QVERIFY(f.model()->history(PeerId(PeerId::User, 6), false)->cloudDraft() == nullptr);
}

// A full answer fills a registered chat with its members and users; it makes no unknown chat.
void TestContextModel::fullConversationAnswers()
{
    ContextFixture f;
    auto chat = tl::Ptr<tl::TL_chatPublic>::create();
    chat->id = 31;
    chat->version = 1;
    chat->title = QStringLiteral("old");
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    CVChat* registered = f.model()->addChat(chat);

    // Builds a full answer titled "new" with user 8 both as a member and in the user list, so that
    // the two effects can be checked apart.
    const auto fullOf = [](qint32 id, qint32 version) {
        auto basic = tl::Ptr<tl::TL_chatPublic>::create();
        basic->id = id;
        basic->version = version;
        basic->title = QStringLiteral("new");
        basic->role = tl::Ptr<tl::TL_roleRegular>::create();
        basic->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        basic->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        auto full = tl::Ptr<tl::conversation::TL_conversationFullChat>::create();
        full->basicInfo = basic;
        auto member = tl::Ptr<tl::TL_chatParticipant>::create();
        member->userId = 8;
        full->participants.append(member);
        full->users.append(user(8));
        return full;
    };
    // Chat 32 is not registered and stays so, but the users that came with the answer are added
    // all the same.
    f.model()->applyConversationFull(*fullOf(32, 2));
    QVERIFY(f.model()->chat(32) == nullptr);
    QVERIFY(f.model()->user(8) != nullptr);

    // Version 2 is newer than the registered version 1, so the title and the members are taken
    // over.
    f.model()->applyConversationFull(*fullOf(31, 2));
    QCOMPARE(registered->displayName(), QStringLiteral("new"));
    QVERIFY(registered->hasMember(8));

    // An answer that is not newer leaves the members alone.
    registered->clearMembers();
    f.model()->applyConversationFull(*fullOf(31, 2));
    QVERIFY(!registered->hasMember(8));
}

// Kinds 0 to 3 and -1 are passed on to settingsFor(). The values 100 and 200 are this test's own
// marks for a single peer that is registered and one that is not.
void TestContextModel::notifySettingsByPeer_data()
{
    QTest::addColumn<tl::Ptr<tl::TLNotifyPeer>>("peer");
    QTest::addColumn<int>("kind");

    // The pointer is converted to the base type because the column was declared with it, and Qt
    // Test wants the exact type.
    QTest::newRow("users") << tl::Ptr<tl::TLNotifyPeer>(tl::Ptr<tl::TL_notifyPeerUsers>::create()) << 0;
    QTest::newRow("chats") << tl::Ptr<tl::TLNotifyPeer>(tl::Ptr<tl::TL_notifyPeerChats>::create()) << 1;
    QTest::newRow("channels") << tl::Ptr<tl::TLNotifyPeer>(tl::Ptr<tl::TL_notifyPeerChannels>::create()) << 2;
    QTest::newRow("e-mail users") << tl::Ptr<tl::TLNotifyPeer>(tl::Ptr<tl::TL_notifyPeerEmails>::create())
                                  << 3;
    QTest::newRow("all") << tl::Ptr<tl::TLNotifyPeer>(tl::Ptr<tl::TL_notifyPeerAll>::create()) << -1;
    auto one = tl::Ptr<tl::TL_notifyPeer>::create();
    one->peer = peerUser(5);
    QTest::newRow("one registered peer") << tl::Ptr<tl::TLNotifyPeer>(one) << 100;
    auto unknown = tl::Ptr<tl::TL_notifyPeer>::create();
    unknown->peer = peerUser(99);
    QTest::newRow("one unregistered peer") << tl::Ptr<tl::TLNotifyPeer>(unknown) << 200;
}

void TestContextModel::notifySettingsByPeer()
{
    QFETCH(tl::Ptr<tl::TLNotifyPeer>, peer);
    QFETCH(int, kind);
    ContextFixture f;
    CVUser* u = f.model()->addUser(user(5), true);
    f.member.takeUpdates();
    SettingsCounter counter;
    f.model()->notificationsSettings().addSubscriber(&counter);
    f.model()->setNotifySettings(notifySettings(peer, 1234));
    // Setting the same values again must not be announced: a second notice would bring the counter
    // to 2 for the kinds.
    f.model()->setNotifySettings(notifySettings(peer, 1234));
    const auto updates = f.member.takeUpdates();
    if (kind == 100) {
        QCOMPARE(u->notifySettings().muteUntil, 1234);
        QCOMPARE(updates, (QList<QPair<CVPeerData*, quint32>>{{u, PeerChange::NotifySettings}}));
        // Settings of a single peer are reported as a peer update and must leave the subscribers
        // for whole kinds alone.
        QCOMPARE(counter.changes, 0);
    } else if (kind == 200) {
        // Settings for an unknown peer are dropped: they neither fall on user 5 nor send a notice.
        QCOMPARE(u->notifySettings().muteUntil, 0);
        QVERIFY(updates.isEmpty());
        QCOMPARE(counter.changes, 0);
    } else {
        QCOMPARE(f.model()->notificationsSettings().settingsFor(qint8(kind)).muteUntil, 1234);
        QCOMPARE(counter.changes, 1);
        QVERIFY(updates.isEmpty());
    }
    // The counter is declared after the fixture and so is destroyed before it; the model must not
    // be left with a pointer to it.
    f.model()->notificationsSettings().removeSubscriber(&counter);
}

void TestContextModel::resetNotifySettings()
{
    ContextFixture f;
    CVUser* muted = f.model()->addUser(user(5), true);
    // User 6 has no settings of its own, so the reset must not report it; the single update
    // expected at the end is for the muted user.
    f.model()->addUser(user(6), true);
    auto one = tl::Ptr<tl::TL_notifyPeer>::create();
    one->peer = peerUser(5);
    f.model()->setNotifySettings(notifySettings(one, 77));
    f.model()->setNotifySettings(notifySettings(tl::Ptr<tl::TL_notifyPeerChats>::create(), 77));
    f.member.takeUpdates();
    f.model()->resetNotifySettings();
    // Kind 1 stands for chats, the kind that was muted above.
    QCOMPARE(f.model()->notificationsSettings().settingsFor(1).muteUntil, 0);
    QCOMPARE(muted->notifySettings().muteUntil, 0);
    QCOMPARE(f.member.takeUpdates(),
             (QList<QPair<CVPeerData*, quint32>>{{muted, PeerChange::NotifySettings}}));
}

void TestContextModel::statusPrivacy()
{
    struct PrivacyMember : ContextMember
    {
        using ContextMember::ContextMember;
        void onStatusPrivacyChanged(int value) override { heard.append(value); }
        QList<int> heard;
    };
    ContextFixture f;
    PrivacyMember member(&f.context);
    f.model()->setStatusPrivacy(2);
    // Repeating the value is no change, so the members hear 2 once and then 0.
    f.model()->setStatusPrivacy(2);
    f.model()->setStatusPrivacy(0);
    QCOMPARE(member.heard, (QList<int>{2, 0}));
    // The reset keeps the value 0, so setting 0 afterwards is again no change and the list stays
    // at two entries.
    f.model()->reset();
    f.model()->setStatusPrivacy(0);
    QCOMPARE(member.heard.size(), 2);
}

QTEST_GUILESS_MAIN(TestContextModel)
#include "tst_contextmodel.moc"
