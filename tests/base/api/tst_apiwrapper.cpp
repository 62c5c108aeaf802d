/*
 * Drives a context's API wrapper against the loopback back end of ApiRig and checks the bytes it
 * sends, what an answer changes in the registry and on the screen, and what a failure shows and
 * logs. A test sets the reply for a request type, takes a mark, makes the call, then waits for the
 * request or its effect and often passes the fence before it compares, since answers arrive
 * asynchronously. The rig, its two filled contexts and its reply table serve the whole run, so a
 * reply stays in force until it is replaced.
 */
#include "apirig.h"
#include "base/api/apiwrapper.h"
#include "base/api/authsession.h"
#include "base/api/foundgifs.h"
#include "base/api/navigationstate.h"
#include "base/api/scopedrequest.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/pendingbotqueries.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/availabilitystatus.h"
#include "base/objects/conferencecalltype.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvphotomediacollectionsubscriber.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/giphymediaowner.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledmeeting.h"
#include "core/errorregistry.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/auth.h"
#include "tl/generated/bot.h"
#include "tl/generated/business.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/categories.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/gif.h"
#include "tl/generated/invites.h"
#include "tl/generated/messages.h"
#include "tl/generated/organization.h"
#include "tl/generated/photos.h"
#include "tl/generated/tl.h"
#include "tl/generated/ui.h"
#include "tl/generated/users.h"
#include "tl/generated/users_availability.h"

#include <QtTest>

using namespace cvd::base;
using cvd::devserver::DevServer;
using wire::boolean;
using wire::le32;
using wire::le64;
using wire::str;
using wire::vector;

namespace {

// The ids and hashes that fillRegistry() puts into both contexts. The wire constants below are
// built from them, so requests and expected bytes change together. The peers written out as text
// in appliesTheAnswer_data(), such as 0:5 for this user, have to be changed by hand.
constexpr qint32 UserId = 5;
constexpr qint64 UserHash = 0x55;
constexpr qint32 PublicChatId = 10;
constexpr qint32 PrivateChatId = 11;
constexpr qint32 ChannelId = 20;
constexpr qint64 ChannelHash = 0x2020;
// Both anonymous ids lie past 32 bits. Cut to 32 bits, 0x100000030 would become 0x30, so a field
// written too narrow shows up in the compared bytes.
constexpr qint64 AnonymousChatId = 0x100000030;
constexpr qint64 AnonymousUserId = 0x100000040;

// Builds a regular user with an empty photo and status. The first name is made from the id, so
// user 33 is called U33, and the access hash is the same for each user.
tl::Ptr<tl::TL_user> tlUser(qint32 id)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = QStringLiteral("U%1").arg(id);
    user->accessHash = UserHash;
    user->link = tl::Ptr<tl::contacts::TL_link>::create();
    user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// A public chat in which the user is a plain member and may write. The title is left unset, as the
// tests find the chat by its id.
tl::Ptr<tl::TL_chatPublic> publicChat(qint32 id)
{
    auto chat = tl::Ptr<tl::TL_chatPublic>::create();
    chat->id = id;
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
    return chat;
}

// The role decides where an invitation link leads: a member gets the history, an outsider the info
// of a chat that can still be joined. The token tk is what joining this chat has to send back.
tl::Ptr<tl::TL_chatPrivate> privateChat(qint32 id, bool member)
{
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = id;
    chat->token = "tk";
    if (member) {
        chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    } else {
        chat->role = tl::Ptr<tl::TL_roleOutsider>::create();
    }
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
    return chat;
}

// A channel created by the user. For channel 20 the access hash has to agree with PeerChannel,
// which holds the bytes the wrapper must write for it.
tl::Ptr<tl::TL_channel> tlChannel(qint32 id, qint32 version)
{
    auto channel = tl::Ptr<tl::TL_channel>::create();
    channel->id = id;
    channel->title = "news";
    channel->accessHash = ChannelHash;
    channel->version = version;
    channel->role = tl::Ptr<tl::TL_roleCreator>::create();
    channel->restricted = true;
    channel->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return channel;
}

// The user is an admin here and the chat is in its normal state. The id is a qint64, unlike that
// of an ordinary chat.
tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate> tlAnonymousChat(qint64 id)
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = id;
    chat->title = "anon";
    chat->role = tl::Ptr<tl::TL_roleAdmin>::create();
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

// Builds a text message from user 5 to a chat. The sender is nested: the innermost object carries
// the id, the composite wraps it and the sender id wraps that. The clearPeerHistory call uses the
// message to give its chat a history.
tl::Ptr<tl::TL_message> tlMessage(qint32 id, qint32 chatId)
{
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = UserId;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    auto to = tl::Ptr<tl::TL_peerChat>::create();
    to->chatId = chatId;
    auto text = tl::Ptr<tl::messages::TL_richText>::create();
    text->text = "hi";
    auto message = tl::Ptr<tl::TL_message>::create();
    message->id = id;
    message->fromId = sender;
    message->toId = to;
    message->message = text;
    return message;
}

// All anonymous users have the name guest, so tests tell them apart by id.
tl::Ptr<tl::anonymous::TL_anonymousUser> tlAnonymousUser(qint64 id)
{
    auto user = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
    user->id = id;
    user->name = "guest";
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// A business profile as the server sends it, named so that the stored one can be told apart.
tl::Ptr<tl::business::TL_businessProfile> tlBusinessProfile(const QString& name)
{
    // The name is the one part that differs between two profiles. The availability is fixed to
    // busy, and businessProfileAnswer checks both once the answer has been stored.
    auto info = tl::Ptr<tl::business::TL_businessInfo>::create();
    info->name = name;
    info->privacy = tl::Ptr<tl::business::TL_businessProfilePrivacy>::create();
    info->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
    profile->info = info;
    profile->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    profile->schedule = tl::Ptr<tl::business::TL_businessSchedule>::create();
    profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityBusy>::create();
    profile->status = tl::Ptr<tl::business::TL_businessProfileStatusActive>::create();
    profile->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
    return profile;
}

// Returns the base type, so that a real photo can go into the same list as an empty one.
tl::Ptr<tl::TLPhoto> tlPhoto(qint64 id)
{
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = id;
    photo->accessHash = 0x11;
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    return photo;
}

// The seconds are left unset; currentAvailabilityAnswer compares the result with times such as
// QTime(9, 30), whose seconds are zero.
tl::Ptr<tl::TL_time> tlTime(qint32 hours, qint32 minutes)
{
    auto time = tl::Ptr<tl::TL_time>::create();
    time->hours = hours;
    time->minutes = minutes;
    return time;
}

// Business info with every field set, its category id past 32 bits.
CVBusinessInfo businessInfo()
{
    // The same values are written out as bytes in InputBusinessInfo, so the two have to change
    // together. Different texts in each string and different privacy flags make swapped fields
    // visible.
    CVBusinessInfo info;
    info.setName("N");
    info.setDescription("D");
    info.setAddress("A");
    info.setEmail("e@x");
    info.setContactInfo("C");
    info.setCategoryId(0x100000002);
    info.setTags({"t1", "t2"});
    info.setSite("s");
    info.setPrivacy({true, false});
    return info;
}

// Two sessions as the server lists them: one of them untitled.
tl::Ptr<tl::auth::TL_activeSessions> tlActiveSessions()
{
    auto sessions = tl::Ptr<tl::auth::TL_activeSessions>::create();
    auto desktop = tl::Ptr<tl::auth::TL_authSession>::create();
    // The top bit is set, so this key id is negative as a qint64. It has to keep all 64 bits both
    // in the list and in the terminateSession request.
    desktop->authKeyId = qint64(0x8000000000000011ULL);
    desktop->appTitle = "Desktop";
    desktop->deviceTitle = "PC";
    desktop->authTime = 1700000000;
    desktop->authLocation = "Oslo, NO";
    sessions->sessions.append(desktop);
    // Titles and location are left unset; activeSessionsAnswer expects an empty app title for this
    // session, not a missing entry.
    auto untitled = tl::Ptr<tl::auth::TL_authSession>::create();
    untitled->authKeyId = 0x22;
    untitled->authTime = 1600000000;
    sessions->sessions.append(untitled);
    return sessions;
}

// The picker side of the GIF media a search makes.
class TileOwner : public GiphyMediaOwner
{
public:
    void updateTile(qint64) override {}
};

// Writes down what a gallery tells its subscribers.
class GalleryJournal : public CVPhotoMediaCollectionSubscriber
{
public:
    // Each call becomes one short string, so number and order of the events can be compared as a
    // list. A gallery replaced in one step gives a single changed, without any added or removed.
    void onCollectionChanged() override { events.append("changed"); }
    void onPhotoAdded(CVPhotoMedia*) override { events.append("added"); }
    void onPhotoRemoved(qint64 id) override { events.append(QStringLiteral("removed %1").arg(id)); }
    QStringList events;
};

// The input objects as bytes: a constructor id, then the fields in their order, little-endian. The
// public chat takes 8 bytes, the channel 16 because of its access hash, and the anonymous chat 12
// because its id has 64 bits.
const QByteArray PeerPublicChat = le32(0xe678ace1) + le32(PublicChatId);
const QByteArray PeerChannel = le32(0xe5973516) + le32(ChannelId) + le64(ChannelHash);
const QByteArray PeerAnonymous = le32(0x35eac33a) + le64(AnonymousChatId);
// A registered user goes out with the access hash the registry holds. The getUsers request, by
// contrast, has a zero in that place.
const QByteArray InputUser5 = le32(0x78e80271) + le32(UserId) + le64(UserHash);
// Two objects without fields, one after the other. They are sent in place of an upload when a
// photo is removed, for a conversation as well as for the own profile.
const QByteArray EmptyPhotoAutoCrop = le32(0x56956298) + le32(0xfaf3d6e8);
// The fields of businessInfo() in wire order: five strings, the 64-bit category, a vector of the
// two tags, the site, then the privacy object with its two flags. Both editBusinessInfo and
// upgradeToBusiness have to send exactly this after their own constructor id.
const QByteArray InputBusinessInfo = le32(0xe0b0d61e) + str("N") + str("D") + str("A") + str("e@x") +
                                     str("C") + le64(0x100000002) + vector(2, str("t1") + str("t2")) +
                                     str("s") + le32(0x1da58618) + boolean(true) + boolean(false);

} // namespace

// Test data columns travel through QVariant, which needs the pointer type declared as a metatype.
// currentAvailabilityAnswer takes its answer from such a column.
Q_DECLARE_METATYPE(tl::Ptr<tl::business::TLBusinessCurrentAvailability>)

class TestApiWrapper : public QObject
{
    Q_OBJECT

private:
    // One rig for the whole run. Contexts, registries and replies are shared by all tests, so
    // several of them use ids of their own to start from a peer nobody has touched.
    ApiRig m_rig;

    // Looks the wrapper up anew on each use. This works between start() in initTestCase and stop()
    // in cleanupTestCase, while the manager and its contexts exist.
    ApiWrapper* api() { return m_rig.active()->apiWrapper(); }
    ContextModel* model() { return m_rig.active()->model(); }
    // Looks in the active context only; the peer has to be one that fillRegistry() or the test
    // itself has added there.
    CVPeerData* peer(quint8 kind, qint64 id) { return model()->peer(PeerId(kind, id)); }

    void fillRegistry(Context* context)
    {
        // Chat 11 is added as one the user does not belong to, which is what the join by token
        // needs, and channel 20 starts at version 3. noHandlerAfterClearOrDestruction calls this a
        // second time, after it has cleared the context.
        ContextModel* registry = context->model();
        registry->addUser(tlUser(UserId), true);
        registry->addChat(publicChat(PublicChatId));
        registry->addChat(privateChat(PrivateChatId, false));
        registry->addChannel(tlChannel(ChannelId, 3));
        registry->addAnonymousChat(tlAnonymousChat(AnonymousChatId));
        registry->addAnonymousUsers({tlAnonymousUser(AnonymousUserId)});
    }

    // The single request of the type sent since the mark.
    QByteArray sent(quint32 typeId, int mark, qint32 length)
    {
        // After a timeout the text is returned instead, so the caller's comparison fails and
        // first() is not called on an empty list.
        if (!m_rig.waitFor(typeId, 1, mark)) {
            return QByteArray("nothing arrived");
        }
        return ApiRig::bytesOf(m_rig.arrived(typeId, mark).first(), length);
    }

    // QVERIFY returns from the function it stands in, here this helper. After a failure the test
    // is marked as failed, but the statement after the call still runs.
    void fence() { QVERIFY(m_rig.fence()); }

    // Replaces a handler that holds calls back by a plain answer.
    void release(quint32 typeId) { m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create()); }

    // The calls under the names of the data rows, so that one test body serves all rows: the row
    // holds the expected bytes and its tag finds the call. A new row needs an entry of the same
    // name.
    static QHash<QString, std::function<void(TestApiWrapper*)>> calls();
    // The account's requests, which a wrapper without a context sends as well.
    static QHash<QString, std::function<void(ApiWrapper*, std::function<void()>)>> accountCalls();

private slots:
    void initTestCase()
    {
        // Has to come first, since the reply table and both contexts are made by start().
        QVERIFY(m_rig.start());
        // These requests get a plain success. accountRequestsNeedNoContext waits for the done
        // handlers of the account calls, and the fence waits for the answer to its stop-bot
        // request, so neither would end without a reply here.
        for (const quint32 typeId :
             {tl::bot::TLPStopBot::TypeId, tl::account::TLPBlock::TypeId, tl::account::TLPUnblock::TypeId,
              tl::business::TLPUpgradeToBusiness::TypeId, tl::invites::TLPDeclineInvitation::TypeId,
              tl::organization::TLPRequestNewOrganization::TypeId,
              tl::account::TLPSetNewTwoAuthPasswordWithEmail::TypeId,
              tl::account::TLPUpdateTwoAuthPassword::TypeId,
              tl::account::TLPUpdateTwoAuthPasswordRecoveryEmail::TypeId,
              tl::account::TLPRequestTwoAuthPasswordRecovery::TypeId,
              tl::account::TLPResetTwoAuthPassword::TypeId, tl::auth::TLPChangeEmailPassword::TypeId,
              tl::auth::TLPTerminateSession::TypeId, tl::auth::TLPResetAuthorizations::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        m_rig.fixtures->answer(tl::auth::TLPGetActiveSessions::TypeId, tlActiveSessions());
        for (const quint32 typeId :
             {tl::auth::TLPRegisterUser::TypeId, tl::categories::TLPGetOrganizationCategories::TypeId}) {
            // The reply table takes the numeric code, while the error is chosen here by its type;
            // errorCodeForTypeId() translates one into the other.
            m_rig.fixtures->fail(typeId, cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        }
        // An empty page is enough while only the requests are compared. gifPageBecomesMedia
        // replaces it with a page of two results for the type it tests.
        for (const quint32 typeId :
             {tl::gif::TLPSearchGifs::TypeId, tl::gif::TLPSearchStickers::TypeId,
              tl::gif::TLPSearchTrendingGifs::TypeId, tl::gif::TLPSearchTrendingStickers::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::gif::TL_foundGifs>::create());
        }
        // Both contexts hold the same peers, so a test can make one call in the active and in the
        // other context, and a different outcome is due to the context alone.
        fillRegistry(m_rig.active());
        fillRegistry(m_rig.other());
    }

    void cleanupTestCase() { m_rig.stop(); }

    // Resets the recorded screens before each row; replies and registry contents carry over to the
    // next one.
    void init() { m_rig.ui.events.clear(); }

    // Qt Test runs the slots in the order they are declared. As replies stay in the table, a test
    // that depends on a certain answer has to set it before its call and not count on what an
    // earlier test has left.
    void sendsItsRequest_data();
    void sendsItsRequest();
    void accountRequestsNeedNoContext_data();
    void accountRequestsNeedNoContext();
    void activeSessionsAnswer();
    void listedChannelsAreRegistered();
    void gifPageBecomesMedia_data();
    void gifPageBecomesMedia();
    void sendsNothingWithoutATarget_data();
    void sendsNothingWithoutATarget();
    void appliesTheAnswer_data();
    void appliesTheAnswer();
    void registersWhatItScheduled_data();
    void registersWhatItScheduled();
    void failureTexts_data();
    void failureTexts();
    void wrongPasswordAsksAndSendsAgain();
    void botQueriesTakeConsecutiveIds();
    void noHandlerAfterClearOrDestruction();
    void newerRequestCancelsTheOlder_data();
    void newerRequestCancelsTheOlder();
    void scopedRequestCancelsOnDestruction();
    void extendedProfileDone_data();
    void extendedProfileDone();
    void leavePasswordIsMaskedInDumps();
    void channelInfoAnswerFollowsTheVersion_data();
    void channelInfoAnswerFollowsTheVersion();
    void fullUserWithoutInfo_data();
    void fullUserWithoutInfo();
    void businessProfileAnswer_data();
    void businessProfileAnswer();
    void galleryAnswer_data();
    void galleryAnswer();
    void currentAvailabilityAnswer_data();
    void currentAvailabilityAnswer();
    void availabilityStatusAnswer_data();
    void availabilityStatusAnswer();
};

// The entries pass on a done handler and leave the last handler empty. The wrapper is an argument,
// so the same calls serve the wrapper of a context and one that has no context.
QHash<QString, std::function<void(ApiWrapper*, std::function<void()>)>> TestApiWrapper::accountCalls()
{
    using Done = std::function<void()>;
    return {
        {"setNewTwoAuthPasswordWithEmail",
         [](ApiWrapper* api, Done done) {
             api->setNewTwoAuthPasswordWithEmail("pw", "hint", "a@b.c", done, {});
         }},
        {"updateTwoAuthPassword",
         [](ApiWrapper* api, Done done) { api->updateTwoAuthPassword("old", "new", "hint", done, {}); }},
        {"two-step password off",
         [](ApiWrapper* api, Done done) {
             // Turning the password off is the same request as changing it, with an empty new
             // password and an empty hint.
             api->updateTwoAuthPassword("old", QString(), QString(), done, {});
         }},
        {"updateTwoAuthPasswordRecoveryEmail",
         [](ApiWrapper* api, Done done) {
             api->updateTwoAuthPasswordRecoveryEmail("a@b.c", "pw", done, {});
         }},
        {"requestTwoAuthPasswordRecovery",
         [](ApiWrapper* api, Done done) { api->requestTwoAuthPasswordRecovery(done, {}); }},
        {"resetTwoAuthPassword",
         [](ApiWrapper* api, Done done) { api->resetTwoAuthPassword(123456789, done, {}); }},
        {"changeEmailPassword",
         [](ApiWrapper* api, Done done) { api->changeEmailPassword("old", "new", done, {}); }},
        {"getActiveSessions",
         [](ApiWrapper* api, Done done) {
             // This call reports a list where the others report plain success, so a small adapter
             // drops the list and calls done.
             api->getActiveSessions(
                 [done](const QList<AuthSession>&) {
                     // calls() passes an empty handler, and calling an empty std::function throws
                     // an exception.
                     if (done) {
                         done();
                     }
                 },
                 {});
         }},
        {"terminateSession",
         [](ApiWrapper* api, Done done) { api->terminateSession(qint64(0x8000000000000011ULL), done, {}); }},
        {"resetAuthorizations", [](ApiWrapper* api, Done done) { api->resetAuthorizations(done, {}); }},
    };
}

QHash<QString, std::function<void(TestApiWrapper*)>> TestApiWrapper::calls()
{
    using T = TestApiWrapper;
    // The arguments have to agree with the expected bytes of the rows in sendsItsRequest_data().
    // Several lists contain 99, an id nobody has registered, to check that unknown users are
    // dropped.
    QHash<QString, std::function<void(T*)>> all{
        {"block", [](T* t) { t->api()->block(UserId); }},
        {"unblock", [](T* t) { t->api()->unblock(UserId); }},
        {"getBlocked", [](T* t) { t->api()->getBlocked({}); }},
        {"getUsers",
         [](T* t) {
             // User 9 is not registered and is asked for all the same: the request names users by
             // id with a zero hash, so no lookup is needed.
             t->api()->getUsers({UserId, 9}, {});
         }},
        {"renewInvitationToken of a chat",
         [](T* t) { t->api()->renewInvitationToken(t->peer(PeerId::Chat, PrivateChatId), {}); }},
        {"renewInvitationToken of an anonymous chat",
         [](T* t) { t->api()->renewInvitationToken(t->peer(PeerId::AnonymousChat, AnonymousChatId), {}); }},
        {"deleteContacts", [](T* t) { t->api()->deleteContacts(7); }},
        {"resolveAlias", [](T* t) { t->api()->resolveAlias("abcde"); }},
        {"addContact", [](T* t) { t->api()->addContact(UserId, "A", "B"); }},
        {"editContact", [](T* t) { t->api()->editContact(UserId, "A", "B"); }},
        {"startBot", [](T* t) { t->api()->startBot(9); }},
        {"reportSpam", [](T* t) { t->api()->reportSpam(UserId); }},
        {"deleteChannel",
         [](T* t) { t->api()->deleteChannel(t->peer(PeerId::Channel, ChannelId)->asConversation()); }},
        {"addConversationUsers",
         [](T* t) {
             // User 99 is unknown, so there is no access hash to send for it. It is left out, and
             // the vector on the wire counts one user instead of two.
             t->api()->addConversationUsers(t->peer(PeerId::Chat, PublicChatId)->asConversation(),
                                            {UserId, 99});
         }},
        {"editChatDemocracy",
         [](T* t) { t->api()->editChatDemocracy(t->peer(PeerId::Chat, PublicChatId), true); }},
        {"editChannelSignatures",
         [](T* t) { t->api()->editChannelSignatures(t->peer(PeerId::Channel, ChannelId), false); }},
        {"editChannelInfo",
         [](T* t) { t->api()->editChannelInfo(t->peer(PeerId::Channel, ChannelId), "T", "A"); }},
        {"editConversationPhoto removed",
         [](T* t) { t->api()->editConversationPhoto(t->peer(PeerId::Chat, PublicChatId), nullptr); }},
        {"editConversationTitle",
         [](T* t) { t->api()->editConversationTitle(t->peer(PeerId::Chat, PublicChatId), "N"); }},
        {"editChatHistoryVisibility",
         [](T* t) { t->api()->editChatHistoryVisibility(t->peer(PeerId::Chat, PublicChatId), true); }},
        {"admins of an anonymous chat",
         [](T* t) {
             // Anonymous admins are given by id without a lookup: the id passed here is the chat's
             // own, no anonymous user of that id is registered, and it still goes out with its
             // full 64 bits.
             t->api()->editConversationAdmins(t->peer(PeerId::AnonymousChat, AnonymousChatId),
                                              {AnonymousChatId}, true);
         }},
        {"admins of a chat",
         [](T* t) {
             // For an ordinary chat the ids are looked up, so 99 is dropped and user 5 goes out
             // with its hash. The last argument decides which role object ends the request.
             t->api()->editConversationAdmins(t->peer(PeerId::Chat, PublicChatId), {UserId, 99}, false);
         }},
        {"deleteConversation",
         [](T* t) { t->api()->deleteConversation(t->peer(PeerId::Chat, PublicChatId), 77, false); }},
        {"leaveOrganization", [](T* t) { t->api()->leaveOrganization(false, "pw"); }},
        {"updateUserAlias", [](T* t) { t->api()->updateUserAlias("abc"); }},
        {"alias of an anonymous chat",
         [](T* t) {
             t->api()->updateConversationAlias(t->peer(PeerId::AnonymousChat, AnonymousChatId), "xy");
         }},
        {"join a public chat", [](T* t) { t->api()->joinConversation(t->peer(PeerId::Chat, PublicChatId)); }},
        {"join a private chat",
         [](T* t) { t->api()->joinConversation(t->peer(PeerId::Chat, PrivateChatId)); }},
        {"notifications off",
         [](T* t) { t->api()->updateUserNotifySettings(PeerId::Chat, NotifySettingState(false, true)); }},
        {"notifications on",
         [](T* t) { t->api()->updateUserNotifySettings(PeerId::User, NotifySettingState(true, false)); }},
        {"notifications muted",
         [](T* t) {
             // Muting carries a number besides the flag, and both have to appear in the bytes:
             // 1234, then true.
             t->api()->updateUserNotifySettings(PeerId::Channel, NotifySettingState::muted(1234, true));
         }},
        {"notifications of a peer",
         [](T* t) {
             // Takes a single peer where the rows above take a kind of peer. The bytes then name
             // user 5 by id, without its access hash.
             t->api()->updateUserNotifySettings(t->peer(PeerId::User, UserId),
                                                NotifySettingState(true, true));
         }},
        {"resetUserNotifySettings", [](T* t) { t->api()->resetUserNotifySettings(); }},
        {"editProfilePhoto removed", [](T* t) { t->api()->editProfilePhoto(nullptr); }},
        {"navigation state", [](T* t) { t->api()->updateNavigationState(NavigationState()); }},
        {"createChat",
         [](T* t) {
             t->api()->createChat("T", {UserId, 99});
         }},
        {"createPublicChat", [](T* t) { t->api()->createPublicChat("T", {UserId}, "pub"); }},
        {"createChannel", [](T* t) { t->api()->createChannel("T", "A", true, QString()); }},
        {"first full conversation",
         [](T* t) { t->api()->getFullConversation(t->peer(PeerId::Chat, PublicChatId)->asConversation()); }},
        {"loadChat", [](T* t) { t->api()->loadChat(404, {}); }},
        {"getFullUser", [](T* t) { t->api()->getFullUser(t->model()->user(UserId)); }},
        {"finishScheduledMeeting", [](T* t) { t->api()->finishScheduledMeeting(0x77, {}, {}); }},
        {"getInvitationInfo", [](T* t) { t->api()->getInvitationInfo("tok"); }},
        {"meeting link",
         [](T* t) {
             // The first argument chooses the request: true asks about a scheduled meeting, false
             // about a conference call. Apart from the constructor id both send just the token.
             t->api()->getCallInvitationInfo(
                 true, "tok", [](const InvitationInfo&) {}, [](const cvd::Error&) {});
         }},
        {"conference link",
         [](T* t) {
             t->api()->getCallInvitationInfo(
                 false, "tok", [](const InvitationInfo&) {}, [](const cvd::Error&) {});
         }},
        {"delBusinessProfileGalleryPhoto", [](T* t) { t->api()->delBusinessProfileGalleryPhoto(0x99); }},
        {"getAvailabilityStatus",
         [](T* t) { t->api()->getAvailabilityStatus(t->model()->user(UserId), {}); }},
        {"suspendAnonymousChat",
         [](T* t) {
             t->api()->suspendAnonymousChat(
                 t->peer(PeerId::AnonymousChat, AnonymousChatId)->asAnonymousChat());
         }},
        {"getMessageReadStatus",
         [](T* t) { t->api()->getMessageReadStatus(t->peer(PeerId::Chat, PublicChatId), 8); }},
        {"addParticipantToScheduledMeeting",
         [](T* t) {
             // The meeting is named by its 64-bit id. The participants are looked up in the
             // registry, so the unknown 99 is dropped here too.
             t->api()->addParticipantToScheduledMeeting(0x42, {UserId, 99});
         }},
        {"editBusinessSchedule empty", [](T* t) { t->api()->editBusinessSchedule({}); }},
        {"editBusinessSchedule one range",
         [](T* t) {
             t->api()->editBusinessSchedule({{{QTime(9, 0), QTime(17, 30)}, {1, 5}}});
         }},
        {"editBusinessInfo", [](T* t) { t->api()->editBusinessInfo(businessInfo()); }},
        {"public anonymous group",
         [](T* t) { t->api()->createGroupAnonymousChat("G", "Owner", true, "grp", true, {}); }},
        {"private anonymous group",
         [](T* t) { t->api()->createGroupAnonymousChat("G", "Owner", false, "unused", false, {}); }},
        {"joinAnonymousConversationByToken",
         [](T* t) { t->api()->joinAnonymousConversationByToken("tok", "Guest", {}); }},
        {"joinPublicAnonymousConversation",
         [](T* t) {
             t->api()->joinPublicAnonymousConversation(t->peer(PeerId::AnonymousChat, AnonymousChatId),
                                                       "Guest", {});
         }},
        {"getListedChannels", [](T* t) { t->api()->getListedChannels({}, {}); }},
        {"declineInvitation", [](T* t) { t->api()->declineInvitation(40, {}); }},
        {"registerUser", [](T* t) { t->api()->registerUser(40, "A", "B", {}); }},
        {"getOrganizationCategories", [](T* t) { t->api()->getOrganizationCategories({}); }},
        {"new organization with a subcategory",
         [](T* t) { t->api()->requestNewOrganization("T", "e@x", 0x100000003, 0x100000004, "F", "L", {}); }},
        {"new organization without a subcategory",
         [](T* t) { t->api()->requestNewOrganization("T", "e@x", 3, 0, "F", "L", {}); }},
        {"scheduleCall",
         [](T* t) { t->api()->scheduleCall(t->peer(PeerId::Chat, PublicChatId), 0x60000001, "Call", {}); }},
        {"scheduleMeeting",
         [](T* t) {
             // The second participant does not fit into the 32 bits of a user id. It has to be
             // dropped whole, because cutting 0x100000001 down would give 1 and invite somebody
             // else.
             t->api()->scheduleMeeting(0x60000002, "M", {UserId, 0x100000001},
                                       ConferenceCallType(ConferenceCallType::Moderated, true, false), true,
                                       {}, {});
         }},
        {"createQuickCall",
         [](T* t) {
             t->api()->createQuickCall("Q", ConferenceCallType(ConferenceCallType::Broadcast, false, true),
                                       {}, {});
         }},
        {"upgradeToBusiness", [](T* t) { t->api()->upgradeToBusiness(businessInfo(), {}, {}); }},
        {"setBusinessAvailability busy",
         [](T* t) {
             t->api()->setBusinessAvailability(CVBusinessAvailability(CVBusinessAvailability::Busy));
         }},
        {"setBusinessAvailability by schedule",
         [](T* t) {
             t->api()->setBusinessAvailability(CVBusinessAvailability(CVBusinessAvailability::BySchedule));
         }},
        {"clearPeerHistory",
         [](T* t) {
             // The request names the last message to clear, and the wrapper takes it from the
             // chat's history. So message 42 is added and made the top one first; for a chat
             // without a loaded history nothing is sent, as sendsNothingWithoutATarget shows.
             HistoryMessage* message = t->model()->addMessage(tlMessage(42, PublicChatId), true);
             message->history()->appendItems({message});
             message->history()->setTopMessage(42, 0);
             t->api()->clearPeerHistory(t->peer(PeerId::Chat, PublicChatId));
         }},
        {"submitChoice", [](T* t) { t->api()->submitChoice(t->peer(PeerId::Chat, PublicChatId), 0, 2, {}); }},
        {"searchGifs", [](T* t) { t->api()->searchGifs("cat", "en", 20, 0, nullptr, {}, {}); }},
        {"searchStickers", [](T* t) { t->api()->searchStickers("cat", "zh_TW", 10, 20, nullptr, {}, {}); }},
        {"searchTrendingGifs", [](T* t) { t->api()->searchTrendingGifs(20, 40, nullptr, {}, {}); }},
        {"searchTrendingStickers", [](T* t) { t->api()->searchTrendingStickers(10, 0, nullptr, {}, {}); }},
        {"status privacy everybody", [](T* t) { t->api()->updateUserStatusPrivacy(0, {}, {}); }},
        {"status privacy contacts", [](T* t) { t->api()->updateUserStatusPrivacy(1, {}, {}); }},
        {"status privacy nobody", [](T* t) { t->api()->updateUserStatusPrivacy(2, {}, {}); }},
    };
    // The account calls join the table with an empty done handler, since sendsItsRequest looks at
    // the request and not at its answer.
    const auto account = accountCalls();
    for (auto it = account.cbegin(); it != account.cend(); ++it) {
        // The function is copied into the closure, because account and its iterator are gone by
        // the time the call is made.
        all.insert(it.key(), [call = it.value()](T* t) { call(t->api(), {}); });
    }
    return all;
}

void TestApiWrapper::sendsItsRequest_data()
{
    // typeId repeats the first four bytes of the expected bytes, as it is needed by itself to find
    // the request among all that arrived. inOrganization tells whether the request has to travel
    // under the active organization's id or under 0.
    QTest::addColumn<quint32>("typeId");
    QTest::addColumn<bool>("inOrganization");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("block") << 0xf13c3406u << false << le32(0xf13c3406) + le32(UserId);
    QTest::newRow("unblock") << 0x975c4b9bu << false << le32(0x975c4b9b) + le32(UserId);
    QTest::newRow("getBlocked") << 0x81133ad3u << true << le32(0x81133ad3);
    // By id alone, in the order of the ids.
    QTest::newRow("getUsers") << 0xc7e9cb17u << true
                              << le32(0xc7e9cb17) + vector(2, le32(0x78e80271) + le32(UserId) + le64(0) +
                                                                  le32(0x78e80271) + le32(9) + le64(0));
    QTest::newRow("setNewTwoAuthPasswordWithEmail")
        << 0xd7884a1bu << false << le32(0xd7884a1b) + str("pw") + str("hint") + str("a@b.c");
    QTest::newRow("updateTwoAuthPassword")
        << 0x82cd4480u << false << le32(0x82cd4480) + str("old") + str("new") + str("hint");
    // Empty strings are still written: each takes four bytes, a zero length and three zeros of
    // padding.
    QTest::newRow("two-step password off")
        << 0x82cd4480u << false << le32(0x82cd4480) + str("old") + str("") + str("");
    QTest::newRow("updateTwoAuthPasswordRecoveryEmail")
        << 0xcac7222bu << false << le32(0xcac7222b) + str("a@b.c") + str("pw");
    QTest::newRow("requestTwoAuthPasswordRecovery") << 0x5058de23u << false << le32(0x5058de23);
    QTest::newRow("resetTwoAuthPassword") << 0x6997d075u << false << le32(0x6997d075) + le32(123456789);
    QTest::newRow("changeEmailPassword")
        << 0x839955e5u << false << le32(0x839955e5) + str("old") + str("new");
    QTest::newRow("getActiveSessions") << 0xd34cc518u << false << le32(0xd34cc518);
    QTest::newRow("terminateSession")
        << 0xc406e343u << false << le32(0xc406e343) + le64(0x8000000000000011ULL);
    QTest::newRow("resetAuthorizations") << 0x9c9d18cbu << false << le32(0x9c9d18cb);
    QTest::newRow("getListedChannels") << 0xcd0c0542u << true << le32(0xcd0c0542);
    QTest::newRow("searchGifs") << 0x25b06c6fu << false
                                << le32(0x25b06c6f) + str("cat") + str("en") + le32(20) + le32(0);
    QTest::newRow("searchStickers") << 0xff89087fu << false
                                    << le32(0xff89087f) + str("cat") + str("zh_TW") + le32(10) + le32(20);
    QTest::newRow("searchTrendingGifs") << 0xc497125cu << false << le32(0xc497125c) + le32(20) + le32(40);
    QTest::newRow("searchTrendingStickers") << 0xa14b96dbu << false << le32(0xa14b96db) + le32(10) + le32(0);
    // The levels 0, 1 and 2 differ in the object after the constructor id. It has no fields, and
    // an empty vector follows it in all three rows.
    QTest::newRow("status privacy everybody")
        << 0xf6ef5213u << true << le32(0xf6ef5213) + le32(0x91b8d475) + vector(0);
    QTest::newRow("status privacy contacts")
        << 0xf6ef5213u << true << le32(0xf6ef5213) + le32(0x88726432) + vector(0);
    QTest::newRow("status privacy nobody")
        << 0xf6ef5213u << true << le32(0xf6ef5213) + le32(0xcb270150) + vector(0);
    QTest::newRow("renewInvitationToken of a chat")
        << 0x2ef747edu << true << le32(0x2ef747ed) + le32(PrivateChatId);
    QTest::newRow("renewInvitationToken of an anonymous chat")
        << 0xea993eb6u << true << le32(0xea993eb6) + le64(AnonymousChatId);
    // Written out as hex, so the bytes do not depend on the wire helpers: the constructor id, the
    // id of a vector, the count 1 and the contact 7, each little-endian.
    QTest::newRow("deleteContacts") << 0xedb9ce0du << true
                                    << QByteArray::fromHex("0dceb9ed15c4b51c0100000007000000");
    // The string layout by hand: the length 05, the letters 61 to 65 and two zeros, because 1 + 5
    // = 6 bytes are padded to 8.
    QTest::newRow("resolveAlias") << 0xaa92868fu << true << QByteArray::fromHex("8f8692aa0561626364650000");
    QTest::newRow("addContact") << 0x3555ddc5u << true
                                << le32(0x3555ddc5) + le32(UserId) + str("A") + str("B") + vector(0);
    QTest::newRow("editContact") << 0x33cbf959u << true
                                 << le32(0x33cbf959) + le32(UserId) + str("A") + str("B");
    QTest::newRow("startBot") << 0x4cd58a98u << true << le32(0x4cd58a98) + le32(9);
    QTest::newRow("reportSpam") << 0x3c9ce2a2u << true << le32(0x3c9ce2a2) + le32(UserId);
    QTest::newRow("deleteChannel") << 0x7a57bcb0u << true << le32(0x7a57bcb0) + PeerChannel;
    QTest::newRow("addConversationUsers")
        << 0xe4d0e6dfu << true << le32(0xe4d0e6df) + PeerPublicChat + vector(1, InputUser5);
    QTest::newRow("editChatDemocracy")
        << 0xac5a7ff5u << true << le32(0xac5a7ff5) + PeerPublicChat + boolean(true);
    QTest::newRow("editChannelSignatures")
        << 0x2b2868bdu << true << le32(0x2b2868bd) + PeerChannel + boolean(false);
    QTest::newRow("editChannelInfo") << 0x8257037bu << true
                                     << le32(0x8257037b) + PeerChannel + str("T") + str("A") + vector(0);
    QTest::newRow("editConversationPhoto removed")
        << 0xa09c76f8u << true << le32(0xa09c76f8) + PeerPublicChat + EmptyPhotoAutoCrop;
    QTest::newRow("editConversationTitle")
        << 0x147801eau << true << le32(0x147801ea) + PeerPublicChat + str("N");
    QTest::newRow("editChatHistoryVisibility")
        << 0x563c797fu << true << le32(0x563c797f) + PeerPublicChat + boolean(true);
    // The members are bare 64-bit ids in this row, while the chat in the next row takes input
    // users with access hashes.
    QTest::newRow("admins of an anonymous chat")
        << 0xaceef174u << true
        << le32(0xaceef174) + PeerAnonymous + vector(1, le64(AnonymousChatId)) + le32(0x263a1c4a);
    QTest::newRow("admins of a chat")
        << 0xad432f2au << true
        << le32(0xad432f2a) + PeerPublicChat + vector(1, InputUser5) + le32(0xbff61fa1);
    QTest::newRow("deleteConversation")
        << 0x28d32db7u << true << le32(0x28d32db7) + PeerPublicChat + le32(77) + boolean(false);
    QTest::newRow("leaveOrganization")
        << 0x70032730u << true << le32(0x70032730) + boolean(false) + str("pw");
    // The alias follows an object that says whose it is. The own user's has no fields; a
    // conversation's, as in the next row, carries the id.
    QTest::newRow("updateUserAlias") << 0xbb27b0c9u << true
                                     << le32(0xbb27b0c9) + le32(0x0806b293) + str("abc");
    QTest::newRow("alias of an anonymous chat")
        << 0xbb27b0c9u << true << le32(0xbb27b0c9) + le32(0xbe5ae3f6) + le64(AnonymousChatId) + str("xy");
    // Joining a public chat is the request for adding users, with an object without fields in
    // place of the user. A private chat is joined by its token through a request of its own, which
    // does not name the chat.
    QTest::newRow("join a public chat")
        << 0xe4d0e6dfu << true << le32(0xe4d0e6df) + PeerPublicChat + vector(1, le32(0x0d248c94));
    QTest::newRow("join a private chat") << 0xde1b105cu << true << le32(0xde1b105c) + str("tk");
    // After the constructor id comes an object for the kind of peer, then one for the setting. The
    // first flag of the state chooses the setting's object and the second follows as the boolean,
    // so the pairs false, true and true, false in this row and the next keep them apart.
    QTest::newRow("notifications off")
        << 0xd5900114u << true << le32(0xd5900114) + le32(0xfdd9e22e) + le32(0x10c915d6) + boolean(true);
    QTest::newRow("notifications on")
        << 0xd5900114u << true << le32(0xd5900114) + le32(0xe0e68bdc) + le32(0x2385c590) + boolean(false);
    QTest::newRow("notifications muted")
        << 0xd5900114u << true
        << le32(0xd5900114) + le32(0xd24be0d1) + le32(0x229f86aa) + le32(1234) + boolean(true);
    QTest::newRow("notifications of a peer") << 0xd5900114u << true
                                             << le32(0xd5900114) + le32(0x80a52daf) + le32(0xe18f6db2) +
                                                    le32(UserId) + le32(0x2385c590) + boolean(true);
    QTest::newRow("resetUserNotifySettings") << 0x86b77e2au << true << le32(0x86b77e2a);
    QTest::newRow("editProfilePhoto removed") << 0xa4f00618u << true << le32(0xa4f00618) + EmptyPhotoAutoCrop;
    // A default state is not an empty request: it sends one entry, the list of conversations, and
    // then an empty vector.
    QTest::newRow("navigation state")
        << 0x3ea3965bu << true
        << le32(0x3ea3965b) + vector(1, le32(tl::account::TL_navigationStateConversations::TypeId)) +
               vector(0);
    // A chat without an alias has one type object and ends with a true flag after the title. The
    // public chat in the next row has another type object, and its alias stands where the flag
    // was.
    QTest::newRow("createChat") << 0x56db6e24u << true
                                << le32(0x56db6e24) + le32(0x2db5d622) + vector(1, InputUser5) + str("T") +
                                       boolean(true);
    QTest::newRow("createPublicChat")
        << 0x56db6e24u << true
        << le32(0x56db6e24) + le32(0x54344c9e) + vector(1, InputUser5) + str("T") + str("pub");
    // The missing alias goes out as an empty string between the flag and the closing empty vector.
    QTest::newRow("createChannel") << 0x5101f6f4u << true
                                   << le32(0x5101f6f4) + str("T") + str("A") + boolean(true) + str("") +
                                          vector(0);
    // The last field is -1 on the first load, when there is no earlier full info to refer to.
    // loadChat sends the same for chat 404, which is not registered, so its peer is built from the
    // id alone.
    QTest::newRow("first full conversation")
        << 0xfb799d78u << true << le32(0xfb799d78) + PeerPublicChat + le32(0xffffffff);
    QTest::newRow("loadChat") << 0xfb799d78u << true
                              << le32(0xfb799d78) + le32(0xe678ace1) + le32(404) + le32(0xffffffff);
    QTest::newRow("getFullUser") << 0x6d5a2db0u << true << le32(0x6d5a2db0) + InputUser5;
    QTest::newRow("finishScheduledMeeting") << 0xbfade964u << true << le32(0xbfade964) + le64(0x77);
    QTest::newRow("getInvitationInfo") << 0xdcc3fc03u << true << le32(0xdcc3fc03) + str("tok");
    QTest::newRow("meeting link") << 0x422e0839u << true << le32(0x422e0839) + str("tok");
    QTest::newRow("conference link") << 0xb55dea49u << true << le32(0xb55dea49) + str("tok");
    QTest::newRow("delBusinessProfileGalleryPhoto") << 0xb0c29584u << true << le32(0xb0c29584) + le64(0x99);
    QTest::newRow("getAvailabilityStatus") << 0x7148749bu << true << le32(0x7148749b) + le32(UserId);
    QTest::newRow("suspendAnonymousChat") << 0xa2375805u << true << le32(0xa2375805) + PeerAnonymous;
    QTest::newRow("getMessageReadStatus")
        << 0xa5274ea8u << true << le32(0xa5274ea8) + PeerPublicChat + le32(8);
    QTest::newRow("addParticipantToScheduledMeeting")
        << 0x9fe8c060u << true << le32(0x9fe8c060) + le64(0x42) + vector(1, InputUser5);
    QTest::newRow("editBusinessSchedule empty") << 0x038ebb22u << true << le32(0x038ebb22) + vector(0);
    // After the count of 1 comes the range: the start as 9, 0, 0 and the end as 17, 30, 0 for
    // hours, minutes and seconds, each behind the id of a time object, then a vector of two day
    // objects for the days 1 and 5.
    QTest::newRow("editBusinessSchedule one range")
        << 0x038ebb22u << true
        << le32(0x038ebb22) + vector(1, le32(0x1c441b14) + le32(0xa324a8a5) + le32(0x40627ec0) + le32(9) +
                                            le32(0) + le32(0) + le32(0x40627ec0) + le32(17) + le32(30) +
                                            le32(0) + vector(2, le32(0xd2c32163) + le32(0x5089900f)));
    QTest::newRow("editBusinessInfo") << 0x05c3a3c2u << true << le32(0x05c3a3c2) + InputBusinessInfo;
    // The alias grp stands between the title and the owner's name. The private row also passes a
    // text as alias, but its type object has no place for one and the text must not be sent.
    QTest::newRow("public anonymous group")
        << 0xf9e586d3u << true
        << le32(0xf9e586d3) + le32(0x64241f6a) + str("G") + str("grp") + str("Owner") + boolean(true);
    QTest::newRow("private anonymous group")
        << 0xf9e586d3u << true
        << le32(0xf9e586d3) + le32(0x56a8f0fc) + str("G") + str("Owner") + boolean(false);
    QTest::newRow("joinAnonymousConversationByToken")
        << 0x57786872u << true << le32(0x57786872) + str("tok") + str("Guest");
    QTest::newRow("joinPublicAnonymousConversation")
        << 0xd253528eu << true << le32(0xd253528e) + le64(AnonymousChatId) + str("Guest");
    // The id 40 travels in the body, and the request itself goes out under no organization.
    QTest::newRow("declineInvitation")
        << 0x8e36f707u << false << le32(0x8e36f707) + le32(40) + boolean(false);
    QTest::newRow("registerUser") << 0x973f7265u << false
                                  << le32(0x973f7265) + le32(40) + str("A") + str("B");
    QTest::newRow("getOrganizationCategories") << 0xc68e3c23u << false << le32(0xc68e3c23);
    // Category 0x100000003 is sent first, then an object with both ids, the category again and the
    // subcategory 0x100000004. A subcategory of 0, as in the next row, gives an object without
    // fields instead.
    QTest::newRow("new organization with a subcategory")
        << 0x6d154c23u << false
        << le32(0x6d154c23) + str("T") + str("e@x") + le32(0x695d078d) + le64(0x100000003) +
               le32(0xf5b1e067) + le64(0x100000003) + le64(0x100000004) + str("F") + str("L") +
               le32(0xa6bb09b3) + le64(0);
    QTest::newRow("new organization without a subcategory")
        << 0x6d154c23u << false
        << le32(0x6d154c23) + str("T") + str("e@x") + le32(0x695d078d) + le64(3) + le32(0x0c10b451) +
               str("F") + str("L") + le32(0xa6bb09b3) + le64(0);
    // The start time fits into 32 bits but is written as 64. The false at the end is set by the
    // wrapper, as the call passes no flag.
    QTest::newRow("scheduleCall") << 0xff4664b2u << true
                                  << le32(0xff4664b2) + PeerPublicChat + le32(0x05f87329) + le64(0x60000001) +
                                         str("Call") + boolean(false);
    // The participant past 32 bits is left out.
    QTest::newRow("scheduleMeeting") << 0x93be9221u << true
                                     << le32(0x93be9221) + le32(0x05f87329) + le64(0x60000002) + str("M") +
                                            vector(1, le32(0xe4dc9fd8) + le32(UserId) + le32(0xbff61fa1)) +
                                            le32(0x97456007) + boolean(true) + boolean(false) +
                                            boolean(true) + le32(0);
    QTest::newRow("createQuickCall") << 0xb3c8bea6u << true
                                     << le32(0xb3c8bea6) + str("Q") + vector(0) + le32(0xb0ce8073) +
                                            boolean(true);
    QTest::newRow("upgradeToBusiness") << 0x983f604cu << false << le32(0x983f604c) + InputBusinessInfo;
    QTest::newRow("setBusinessAvailability busy")
        << 0xb5b4dac1u << true << le32(0xb5b4dac1) + le32(0x2e8a920b);
    QTest::newRow("setBusinessAvailability by schedule")
        << 0xb5b4dac1u << true << le32(0xb5b4dac1) + le32(0xcf80bceb);
    // 42 is the top message that the table entry has put into the chat's history just before the
    // call.
    QTest::newRow("clearPeerHistory") << 0x5d13ce9eu << true << le32(0x5d13ce9e) + PeerPublicChat + le32(42);
}

void TestApiWrapper::sendsItsRequest()
{
    QFETCH(quint32, typeId);
    QFETCH(bool, inOrganization);
    QFETCH(QByteArray, bytes);

    // Taken before the call, so that a request of the same type from an earlier row is not
    // mistaken for this one.
    const int mark = m_rig.mark();
    // The tag of the row picks the call. A tag without an entry would give an empty function, and
    // calling that throws.
    calls().value(QString::fromLatin1(QTest::currentDataTag()))(this);
    // The expected length tells bytesOf() where the request should end. What follows may only be
    // zero padding; with anything else it returns the whole body, so surplus data at the end fails
    // the comparison too.
    QCOMPARE(sent(typeId, mark, qint32(bytes.size())).toHex(), bytes.toHex());
    // Organization 7 is the active context's; requests about the account as a whole carry 0.
    QCOMPARE(m_rig.arrived(typeId, mark).first().organizationId, inOrganization ? ApiRig::ActiveId : 0);
}

void TestApiWrapper::accountRequestsNeedNoContext_data()
{
    // The type is all that is needed here, as the bytes are compared in sendsItsRequest. The tags
    // have to be keys of accountCalls().
    QTest::addColumn<quint32>("typeId");
    QTest::newRow("setNewTwoAuthPasswordWithEmail") << tl::account::TLPSetNewTwoAuthPasswordWithEmail::TypeId;
    QTest::newRow("updateTwoAuthPassword") << tl::account::TLPUpdateTwoAuthPassword::TypeId;
    QTest::newRow("updateTwoAuthPasswordRecoveryEmail")
        << tl::account::TLPUpdateTwoAuthPasswordRecoveryEmail::TypeId;
    QTest::newRow("requestTwoAuthPasswordRecovery") << tl::account::TLPRequestTwoAuthPasswordRecovery::TypeId;
    QTest::newRow("resetTwoAuthPassword") << tl::account::TLPResetTwoAuthPassword::TypeId;
    QTest::newRow("changeEmailPassword") << tl::auth::TLPChangeEmailPassword::TypeId;
    QTest::newRow("getActiveSessions") << tl::auth::TLPGetActiveSessions::TypeId;
    QTest::newRow("terminateSession") << tl::auth::TLPTerminateSession::TypeId;
    QTest::newRow("resetAuthorizations") << tl::auth::TLPResetAuthorizations::TypeId;
}

// A dialog's own wrapper has no context: the request goes out bare and its answer arrives.
void TestApiWrapper::accountRequestsNeedNoContext()
{
    QFETCH(quint32, typeId);
    ApiWrapper own(nullptr);
    bool done = false;
    const int mark = m_rig.mark();
    // The handler that sets done is reached only if the answer from initTestCase finds its way
    // back to a wrapper without a context.
    accountCalls().value(QString::fromLatin1(QTest::currentDataTag()))(&own, [&done] { done = true; });
    QVERIFY(m_rig.waitFor(typeId, 1, mark));
    QCOMPARE(m_rig.arrived(typeId, mark).first().organizationId, 0);
    QTRY_VERIFY(done);
}

// The listed sessions reach the caller as plain values, in the server's order.
void TestApiWrapper::activeSessionsAnswer()
{
    QList<AuthSession> heard;
    bool answered = false;
    // The list is copied into heard, to be examined once the handler has returned.
    const cvd::AsyncOp request = api()->getActiveSessions(
        [&](const QList<AuthSession>& sessions) {
            answered = true;
            heard = sessions;
        },
        {});
    QTRY_VERIFY(answered);
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard[0].authKeyId, qint64(0x8000000000000011ULL));
    QCOMPARE(heard[0].appTitle, QStringLiteral("Desktop"));
    QCOMPARE(heard[0].deviceTitle, QStringLiteral("PC"));
    QCOMPARE(heard[0].authTime, 1700000000);
    QCOMPARE(heard[0].authLocation, QStringLiteral("Oslo, NO"));
    // The session without titles has to keep its place and its own key and time, with an empty
    // string for the title.
    QCOMPARE(heard[1].authKeyId, qint64(0x22));
    QVERIFY(heard[1].appTitle.isEmpty());
    QCOMPARE(heard[1].authTime, 1600000000);
}

// The listed channels reach the registry and the caller, in the server's order.
void TestApiWrapper::listedChannelsAreRegistered()
{
    auto answer = tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create();
    // The ids descend, so a list sorted by id on its way would arrive as 51, 52 and fail the
    // comparison.
    for (const qint32 id : {52, 51}) {
        answer->channels.append(tlChannel(id, 1));
    }
    m_rig.fixtures->answer(tl::conversation::TLPGetListedChannels::TypeId, answer);
    QList<qint64> heard;
    bool answered = false;
    api()->getListedChannels(
        [&](const QList<CVChannel*>& channels) {
            answered = true;
            for (const CVChannel* channel : channels) {
                heard.append(channel->peerId().id);
            }
        },
        {});
    QTRY_VERIFY(answered);
    QCOMPARE(heard, QList<qint64>({52, 51}));
    // fillRegistry() adds no channel but 20, so these two must have come into the registry with
    // the answer.
    QVERIFY(model()->channel(51) != nullptr);
    QVERIFY(model()->channel(52) != nullptr);
}

void TestApiWrapper::gifPageBecomesMedia_data()
{
    // The four searches share one page format and differ in the request they send and in the kind
    // of media they make, so one test body covers them.
    QTest::addColumn<quint32>("typeId");
    QTest::addColumn<bool>("stickers");
    QTest::newRow("searchGifs") << tl::gif::TLPSearchGifs::TypeId << false;
    QTest::newRow("searchStickers") << tl::gif::TLPSearchStickers::TypeId << true;
    QTest::newRow("searchTrendingGifs") << tl::gif::TLPSearchTrendingGifs::TypeId << false;
    QTest::newRow("searchTrendingStickers") << tl::gif::TLPSearchTrendingStickers::TypeId << true;
}

// Each result of a page is a media of the picker, of the kind searched; the counts come along.
void TestApiWrapper::gifPageBecomesMedia()
{
    QFETCH(quint32, typeId);
    QFETCH(bool, stickers);
    auto answer = tl::Ptr<tl::gif::TL_foundGifs>::create();
    // The two results differ in the id alone, which is enough to check their number and order.
    for (const char* id : {"g1", "g2"}) {
        auto size = tl::Ptr<tl::gif::TL_foundGifSize>::create();
        size->type = "fixed_height";
        // The .invalid domain is reserved and resolves to no host, so the media can load nothing
        // from it.
        size->url = "https://gifs.invalid/1.mp4";
        size->gifUrl = "https://gifs.invalid/1.gif";
        size->width = 200;
        size->height = 100;
        auto gif = tl::Ptr<tl::gif::TL_foundGif>::create();
        gif->id = id;
        gif->sizes.append(size);
        answer->gifs.append(gif);
    }
    answer->offset = 2;
    // Larger than the two results in the page, so a total mixed up with the page size cannot pass.
    answer->totalCount = 9;
    m_rig.fixtures->answer(typeId, answer);

    TileOwner owner;
    // Both numbers start at -1, which the answer does not contain, so a handler that never ran
    // cannot look like a page.
    qint32 total = -1;
    int pageSize = -1;
    QStringList ids;
    QList<bool> kinds;
    QList<GiphyMediaOwner*> owners;
    // Takes ids, kinds and owners out of the page while the handler runs, because the page is
    // handed over by reference and is not the test's to keep.
    const auto taken = [&](FoundGifs& found) {
        total = found.totalCount;
        pageSize = found.pageSize;
        for (const auto& media : found.gifs) {
            owners.append(media->owner());
            ids.append(media->idString());
            kinds.append(media->isSticker());
        }
    };
    // The searches sit in closures with the same owner and handler, so choosing one by type sends
    // one request and not four.
    const QHash<quint32, std::function<cvd::AsyncOp()>> searches{
        {tl::gif::TLPSearchGifs::TypeId,
         [&] { return api()->searchGifs("q", "en", 20, 0, &owner, taken, {}); }},
        {tl::gif::TLPSearchStickers::TypeId,
         [&] { return api()->searchStickers("q", "en", 20, 0, &owner, taken, {}); }},
        {tl::gif::TLPSearchTrendingGifs::TypeId,
         [&] { return api()->searchTrendingGifs(20, 0, &owner, taken, {}); }},
        {tl::gif::TLPSearchTrendingStickers::TypeId,
         [&] { return api()->searchTrendingStickers(20, 0, &owner, taken, {}); }},
    };
    const cvd::AsyncOp search = searches.value(typeId)();
    // The handler runs to its end before the waiting loop looks again. Once total is 9, the page
    // size and the lists are filled as well and need no wait.
    QTRY_COMPARE(total, 9);
    QCOMPARE(pageSize, 2);
    QCOMPARE(ids, QStringList({"g1", "g2"}));
    QCOMPARE(kinds, QList<bool>({stickers, stickers}));
    QCOMPARE(owners, QList<GiphyMediaOwner*>({&owner, &owner}));
}

void TestApiWrapper::sendsNothingWithoutATarget_data()
{
    // The error line the wrapper has to log. With an empty one the row checks only that nothing is
    // sent.
    QTest::addColumn<QString>("logLine");

    QTest::newRow("channel deletion of a chat") << "deleteChannel() inputPeer not a channel";
    QTest::newRow("admins none known") << "editConversationAdmins() user not found";
    QTest::newRow("admins empty set") << QString();
    QTest::newRow("history never loaded") << "clearPeerHistory() peer without active history";
    QTest::newRow("join a private channel") << QString();
    QTest::newRow("alias of a user") << QString();
    QTest::newRow("navigation in a temporary context") << QString();
}

void TestApiWrapper::sendsNothingWithoutATarget()
{
    QFETCH(QString, logLine);

    // What is missing differs: a peer of the right kind, a known user, any user at all, a loaded
    // history or a context that is not temporary. The result has to be the same, no request.
    const QHash<QString, std::function<void()>> cases{
        {"channel deletion of a chat",
         [this] { api()->deleteChannel(peer(PeerId::Chat, PublicChatId)->asConversation()); }},
        {"admins none known",
         [this] {
             // Neither 98 nor 99 is registered, so no user is left after the lookup. One known id
             // beside an unknown one is enough for a request, as the row for the admins of a chat
             // shows.
             api()->editConversationAdmins(peer(PeerId::Chat, PublicChatId), {98, 99}, true);
         }},
        {"history never loaded", [this] { api()->clearPeerHistory(peer(PeerId::Chat, PrivateChatId)); }},
        {"admins empty set",
         [this] { api()->editConversationAdmins(peer(PeerId::AnonymousChat, AnonymousChatId), {}, true); }},
        {"join a private channel", [this] { api()->joinConversation(peer(PeerId::Channel, ChannelId)); }},
        {"alias of a user", [this] { api()->updateConversationAlias(peer(PeerId::User, UserId), "abc"); }},
        {"navigation in a temporary context",
         [] {
             // A context made just for this case, with a wrapper of its own; it ends with the
             // call, before the fence.
             TestContext guest(9, true);
             guest.apiWrapper()->updateNavigationState(NavigationState());
         }},
    };
    LogCapture log;
    const int mark = m_rig.mark();
    cases.value(QString::fromLatin1(QTest::currentDataTag()))();
    // That nothing was sent can be said only after the fence, since a request made before it would
    // have arrived by then. The fence is itself the one request expected, hence mark + 1.
    fence();
    QCOMPARE(m_rig.mark(), mark + 1);
    if (!logLine.isEmpty()) {
        QVERIFY(log.count("ERROR", "api", logLine) >= 1);
    }
}

void TestApiWrapper::appliesTheAnswer_data()
{
    // ui lists the recorded screens and currentPeer the peer opened at the end, as kind:id. The
    // kinds are 0 for a user, 1 for a chat and 2 for a channel; 255:0 means that no peer is open,
    // the state each row starts from.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QStringList>("ui");
    QTest::addColumn<QString>("currentPeer");

    QTest::newRow("new channel") << "active" << QStringList{"addMembers 2:21"} << "2:21";
    // The rows with elsewhere run in the context that is not active. Its registry may change with
    // the answer, but no screen may open and its current peer has to stay unset.
    QTest::newRow("new channel elsewhere") << "other" << QStringList() << "255:0";
    QTest::newRow("new chat") << "active" << QStringList() << "1:12";
    QTest::newRow("new chat elsewhere") << "other" << QStringList() << "255:0";
    QTest::newRow("imported contact") << "active" << QStringList() << "0:33";
    QTest::newRow("imported contact elsewhere") << "other" << QStringList() << "255:0";
    QTest::newRow("import finds nobody") << "active" << QStringList{"message User not found.|"} << "255:0";
    QTest::newRow("added contact") << "active" << QStringList() << "0:5";
    QTest::newRow("alias of a user") << "active" << QStringList{"info 0:34"} << "255:0";
    QTest::newRow("alias of a channel") << "active" << QStringList() << "2:35";
    QTest::newRow("alias of nobody") << "active" << QStringList{"message Not found|"} << "255:0";
    QTest::newRow("alias elsewhere") << "other" << QStringList() << "255:0";
    QTest::newRow("link of a joined chat") << "active" << QStringList{"history 1:13"} << "1:13";
    QTest::newRow("link of a chat to join") << "active" << QStringList{"info 1:14"} << "1:14";
    QTest::newRow("link of a deleted chat")
        << "active" << QStringList{"message Chat has been deleted|"} << "255:0";
    QTest::newRow("link elsewhere") << "other" << QStringList() << "255:0";
}

void TestApiWrapper::appliesTheAnswer()
{
    QFETCH(QString, context);
    QFETCH(QStringList, ui);
    QFETCH(QString, currentPeer);

    Context* target = context == QLatin1String("active") ? m_rig.active() : m_rig.other();
    // Without the reset, a peer opened by an earlier row would still be current and the rows that
    // expect 255:0 would fail.
    target->resetCurrentPeer();
    ApiWrapper* wrapper = target->apiWrapper();
    ContextModel* registry = target->model();
    cvd::devserver::FixtureTable& fixtures = *m_rig.fixtures;
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // applied tells when the answer has begun to show, and what to look for depends on the row.
    // typeId stays 0 until a branch has matched, so the check after the branches catches a tag
    // that none of them knows.
    std::function<bool()> applied;
    quint32 typeId = 0;

    if (tag.startsWith(QLatin1String("new channel"))) {
        typeId = tl::conversation::TLPCreateChannel::TypeId;
        auto answer = tl::Ptr<tl::conversation::TL_createChannelResponse>::create();
        // The answer consists of an id and an access hash. The title, the single member and the
        // owner rights checked at the end have to be filled in by the wrapper itself.
        answer->channelId = 21;
        answer->accessHash = 0x77;
        fixtures.answer(typeId, answer);
        wrapper->createChannel("Fresh", "about", false, "fresh");
        applied = [registry] { return registry->channel(21) != nullptr; };
    } else if (tag.startsWith(QLatin1String("new chat"))) {
        typeId = tl::conversation::TLPCreateChat::TypeId;
        auto answer = tl::Ptr<tl::conversation::TL_createChatResponse>::create();
        answer->chat = publicChat(12);
        fixtures.answer(typeId, answer);
        wrapper->createChat("T", {UserId});
        applied = [registry] { return registry->chat(12) != nullptr; };
    } else if (tag.startsWith(QLatin1String("import"))) {
        typeId = tl::contacts::TLPImportContacts::TypeId;
        auto answer = tl::Ptr<tl::contacts::TL_importedContacts>::create();
        // In the row that finds nobody the list of users stays empty, and the wrapper has to say
        // so instead of opening a peer.
        if (!tag.contains(QLatin1String("nobody"))) {
            answer->users.append(tlUser(33));
        }
        fixtures.answer(typeId, answer);
        // The number has no plus and the last argument is empty; the end of the test checks what
        // the request makes of them.
        wrapper->importContacts("A", "B", "4711", QString());
        // Without a user to look for in the registry, the row that finds nobody waits for its
        // message.
        applied = [registry, tag, this] {
            return tag.contains(QLatin1String("nobody")) ? !m_rig.ui.events.isEmpty()
                                                         : registry->user(33) != nullptr;
        };
    } else if (tag == QLatin1String("added contact")) {
        typeId = tl::contacts::TLPAddContact::TypeId;
        fixtures.answer(typeId, tl::Ptr<tl::CVL_void>::create());
        wrapper->addContact(UserId, "A", "B");
        // User 5 was registered before the call, so finding it would prove nothing. The current
        // peer was reset above and changes only through the answer.
        applied = [target] { return !target->currentPeerId().isNone(); };
    } else if (tag.startsWith(QLatin1String("alias"))) {
        typeId = tl::alias::TLPResolveAlias::TypeId;
        auto answer = tl::Ptr<tl::alias::TL_resolveAliasResponse>::create();
        auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        // The answer names the peer by id, and the object with its data comes separately among the
        // entities.
        if (tag.contains(QLatin1String("channel"))) {
            auto resolved = tl::Ptr<tl::TL_peerChannel>::create();
            resolved->channelId = 35;
            answer->resolvedPeer = resolved;
            entities->channels.append(tlChannel(35, 1));
        } else {
            auto resolved = tl::Ptr<tl::TL_peerUser>::create();
            // For nobody the peer is user 36, but the entities contain no such user. The wrapper
            // then has nobody to open and shows the message.
            resolved->userId = tag.contains(QLatin1String("nobody")) ? 36 : 34;
            answer->resolvedPeer = resolved;
            if (!tag.contains(QLatin1String("nobody"))) {
                entities->users.append(tlUser(34));
            }
        }
        answer->mentionedUserEntities = entities;
        fixtures.answer(typeId, answer);
        wrapper->resolveAlias("someone");
        applied = [registry, tag, this] {
            if (tag.contains(QLatin1String("nobody"))) {
                return !m_rig.ui.events.isEmpty();
            }
            return tag.contains(QLatin1String("channel")) ? registry->channel(35) != nullptr
                                                          : registry->user(34) != nullptr;
        };
    } else if (tag.startsWith(QLatin1String("link"))) {
        typeId = tl::conversation::TLPGetInvitationInfo::TypeId;
        auto answer = tl::Ptr<tl::conversation::TL_invitationInfoChat>::create();
        // Chat 13 arrives as one the user belongs to, so its history opens; chat 14 arrives with
        // the outsider's role, so its info opens instead.
        const qint32 chatId = tag.contains(QLatin1String("to join")) ? 14 : 13;
        if (tag.contains(QLatin1String("deleted"))) {
            // A deleted chat comes as an empty object, and the answer as a whole is still a
            // success, so this is not a case for the failure handler.
            answer->chat = tl::Ptr<tl::TL_chatEmpty>::create();
        } else {
            answer->chat = privateChat(chatId, !tag.contains(QLatin1String("to join")));
        }
        fixtures.answer(typeId, answer);
        wrapper->getInvitationInfo("linktoken");
        if (tag.contains(QLatin1String("elsewhere"))) {
            // In the other context the answer opens nothing, so there is no event to wait for. The
            // arrival of the request is awaited here, and its answer is covered by the fence
            // below.
            applied = [this, typeId] { return !m_rig.arrived(typeId).isEmpty(); };
        } else {
            applied = [this] { return !m_rig.ui.events.isEmpty(); };
        }
    }
    QVERIFY(typeId != 0);
    QVERIFY(QTest::qWaitFor(applied, ApiRig::WaitMs));
    // The registry may hold the new object while the screen and the current peer are still to
    // follow. After the fence the answer has been handled as a whole, and an unwanted extra event
    // would have been recorded.
    fence();
    QCOMPARE(m_rig.ui.events, ui);
    const PeerId current = target->currentPeerId();
    QCOMPARE(QStringLiteral("%1:%2").arg(current.kind).arg(current.id), currentPeer);

    if (tag == QLatin1String("new channel")) {
        const CVChannel* channel = registry->channel(21);
        QCOMPARE(channel->title(), QStringLiteral("Fresh"));
        QCOMPARE(channel->membersCount(), 1);
        QVERIFY(channel->hasOwnerRights());
        QCOMPARE(channel->inputPeer()->asInputPeerChannel()->accessHash.value, qint64(0x77));
    }
    // The chat was sent with the token tk, but has to keep the token of the link that was opened.
    if (tag == QLatin1String("link of a chat to join") || tag == QLatin1String("link of a joined chat")) {
        QCOMPARE(registry->chat(current.id)->inviteToken(), QStringLiteral("linktoken"));
    }
    if (tag == QLatin1String("link elsewhere")) {
        // The chat may be unknown there; if it is known, it must not have taken over the link's
        // token.
        QVERIFY(registry->chat(13) == nullptr ||
                registry->chat(13)->inviteToken() != QLatin1String("linktoken"));
    }
    if (tag == QLatin1String("imported contact")) {
        // With this length nothing lies beyond the request, so bytesOf() returns the body whole.
        // The number 4711 has become +4711, and ZZ is sent although the call gave an empty last
        // argument.
        const QByteArray request = ApiRig::bytesOf(m_rig.arrived(typeId).last(), 0x7fffffff);
        QVERIFY(request.contains(str("+4711")));
        QVERIFY(request.contains(str("ZZ")));
    }
}

void TestApiWrapper::registersWhatItScheduled_data()
{
    // For a quick call 0 means that the answer names no chat. The meeting row does not use the
    // column.
    QTest::addColumn<qint32>("chatId");

    QTest::newRow("meeting") << 0;
    QTest::newRow("quick call") << 61;
    QTest::newRow("quick call without a chat") << 0;
}

void TestApiWrapper::registersWhatItScheduled()
{
    QFETCH(qint32, chatId);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QStringList handed;
    if (tag == QLatin1String("meeting")) {
        auto answer = tl::Ptr<tl::calls::scheduled::meeting::TL_scheduleMeetingResponse>::create();
        // In decimal this is 4294967415, the number in the handler's text below. Cut to 32 bits it
        // would read 119.
        answer->scheduledMeetingId = 0x100000077;
        answer->invitationToken = "mtok";
        m_rig.fixtures->answer(tl::calls::scheduled::meeting::TLPScheduleMeeting::TypeId, answer);
        // The answer brings the id and the token alone, so the title and the start time of the
        // meeting have to come from this call.
        api()->scheduleMeeting(0x60000003, "Review", {}, ConferenceCallType(), true,
                               [&handed](meetings::ScheduledMeeting* meeting) {
                                   handed.append(
                                       meeting != nullptr
                                           ? QStringLiteral("%1 %2").arg(meeting->id()).arg(meeting->title())
                                           : QStringLiteral("none"));
                               },
                               {});
        QTRY_COMPARE_WITH_TIMEOUT(handed, QStringList{QStringLiteral("4294967415 Review")}, ApiRig::WaitMs);
        // The same meeting has to be in the registry, as the user's own and not as a request that
        // still waits for something.
        const meetings::ScheduledMeeting* held = model()->scheduledMeeting(0x100000077);
        QVERIFY(held != nullptr);
        QVERIFY(held->isOwn());
        QVERIFY(!held->isPendingRequest());
        QCOMPARE(held->invitationToken(), QStringLiteral("mtok"));
        QCOMPARE(held->startAt(), qint64(0x60000003));
        return;
    }
    auto answer = tl::Ptr<tl::calls::conference::TL_createQuickCallResponse>::create();
    answer->chatId = chatId;
    answer->token = "qtok";
    m_rig.fixtures->answer(tl::calls::conference::TLPCreateQuickCall::TypeId, answer);
    LogCapture log;
    api()->createQuickCall("Standup", ConferenceCallType(),
                           [&handed](CVChat* chat, const QString& token) {
                               handed.append(
                                   (chat != nullptr ? chat->displayName() : QStringLiteral("none")) +
                                   QLatin1Char(' ') + token);
                           },
                           {});
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 1, ApiRig::WaitMs);
    // Without a chat the call is still a success for the caller: the handler runs with a null chat
    // and the token. The registry lookup that found nothing is logged.
    if (chatId == 0) {
        QCOMPARE(handed.first(), QStringLiteral("none qtok"));
        QVERIFY(log.contains("ERROR", "api", "TLPCreateQuickCall chat not registered 0"));
        return;
    }
    // The answer has no name for the chat, so Standup can only come from the title given in the
    // call.
    QCOMPARE(handed.first(), QStringLiteral("Standup qtok"));
    const CVChat* chat = model()->chat(chatId);
    QVERIFY(chat != nullptr);
    QVERIFY(chat->hasOwnerRights());
    QCOMPARE(chat->callInvitationToken(), QStringLiteral("qtok"));
}

void TestApiWrapper::failureTexts_data()
{
    // logLine has to appear exactly once as an error, and if it is empty the api category must log
    // nothing. The ui entries read kind, text, a bar and the box id, which may be empty. active
    // chooses the context that makes the call.
    QTest::addColumn<quint32>("typeId");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QStringList>("ui");

    const quint32 deleteChannel = tl::conversation::TLPDeleteChannel::TypeId;
    const quint32 deleteConversation = tl::conversation::TLPDeleteConversation::TypeId;
    const quint32 leave = tl::organization::TLPLeaveOrganization::TypeId;
    const quint32 suspend = tl::anonymous::TLPSuspendAnonymousChat::TypeId;
    const quint32 resume = tl::anonymous::TLPResumeAnonymousChat::TypeId;
    const quint32 link = tl::conversation::TLPGetInvitationInfo::TypeId;
    const quint32 alias = tl::alias::TLPResolveAlias::TypeId;
    // The name that code 22 has in the log. The rows send this code to requests that have a
    // special reaction to it and to others that do not.
    const QString nonEmptyChannel = "Error::BadRequestChannelNonEmpty";

    QTest::newRow("channel not empty")
        << deleteChannel << 22 << true << "TLPDeleteChannel " + nonEmptyChannel
        << QStringList{"message Please remove all members from the channel before delete.|"};
    // The failure is logged in either context, but the message about a channel belongs to the
    // active one.
    QTest::newRow("channel not empty elsewhere")
        << deleteChannel << 22 << false << "TLPDeleteChannel " + nonEmptyChannel << QStringList();
    QTest::newRow("chat not empty") << deleteConversation << 23 << true
                                    << "TLPDeleteConversation Error::BadRequestChatNonEmpty"
                                    << QStringList{
                                           "message Please remove all members from the chat before delete.|"};
    // The code for a channel with members has no text in the deletion of a chat, so it is logged
    // and nothing is shown.
    QTest::newRow("chat deletion, other code")
        << deleteConversation << 22 << true << "TLPDeleteConversation " + nonEmptyChannel << QStringList();
    QTest::newRow("leave: last super admin")
        << leave << 93 << true << "TLPLeaveOrganization Error::ForbiddenLastOrganizationSuperAdmin"
        << QStringList{"message Unable to leave community. You are the last super "
                       "admin.|dlg_unable_leave_community_1"};
    QTest::newRow("leave: key on probation")
        << leave << 20 << true << "TLPLeaveOrganization Error::BadRequestAuthkeyProbationPeriod"
        << QStringList{"message Unable to leave community right now. Please repeat "
                       "later|dlg_unable_leave_community_2"};
    QTest::newRow("leave: password on probation")
        << leave << 52 << true << "TLPLeaveOrganization Error::BadRequestPasswordProbationPeriod"
        << QStringList{"message Unable to leave community right now. Please repeat "
                       "later|dlg_unable_leave_community_2"};
    // The user still has chats here, so instead of a refusal the wrapper asks whether to leave
    // anyway. It hands on 1 for leaving anyway and the password pw, so that the user need not
    // enter it again.
    QTest::newRow("leave: creator of chats")
        << leave << 23 << true << "TLPLeaveOrganization Error::BadRequestChatNonEmpty"
        << QStringList{"confirmLeave 1|pw"};
    QTest::newRow("leave: creator of channels")
        << leave << 22 << true << "TLPLeaveOrganization " + nonEmptyChannel
        << QStringList{"confirmLeave 1|pw"};
    QTest::newRow("leave: other") << leave << 109 << true << "TLPLeaveOrganization Error::NotFound"
                                  << QStringList{"error Failed to leave community.|"};
    // The error is shown although the call came from the context that is not active, unlike the
    // message for a channel.
    QTest::newRow("suspension, any context")
        << suspend << 109 << false << "TLPSuspendAnonymousChat Error::NotFound"
        << QStringList{"error Failed to suspend anonymous chat.|"};
    QTest::newRow("resumption") << resume << 22 << true << "TLPResumeAnonymousChat " + nonEmptyChannel
                                << QStringList{"error Failed to resume anonymous chat.|"};
    QTest::newRow("link not found, any context")
        << link << 109 << false << "TLPGetInvitationInfo Error::NotFound"
        << QStringList{"message Link isn't available or access to this group has been revoked|"};
    // An alias that nobody has is an ordinary outcome, so it gives a message without a log line.
    // The last row shows the reverse for another code, which is logged without a message.
    QTest::newRow("alias not found") << alias << 109 << true << QString()
                                     << QStringList{"message Not found|"};
    QTest::newRow("alias not found elsewhere") << alias << 109 << false << QString() << QStringList();
    QTest::newRow("alias, other code")
        << alias << 22 << true << "TLPResolveAlias " + nonEmptyChannel << QStringList();
}

void TestApiWrapper::failureTexts()
{
    QFETCH(quint32, typeId);
    QFETCH(qint32, code);
    QFETCH(bool, active);
    QFETCH(QString, logLine);
    QFETCH(QStringList, ui);

    Context* target = active ? m_rig.active() : m_rig.other();
    ApiWrapper* wrapper = target->apiWrapper();
    ContextModel* registry = target->model();
    // The failure stays in the reply table after the row, so a later test of the same request has
    // to set a reply of its own.
    m_rig.fixtures->fail(typeId, code);
    LogCapture log;
    const int mark = m_rig.mark();
    // The rows share the checks and differ in the call, which the type id selects. A row with
    // another type needs a case here, or the test stops at the QFAIL.
    switch (typeId) {
    case tl::conversation::TLPDeleteChannel::TypeId:
        wrapper->deleteChannel(registry->channel(ChannelId));
        break;
    case tl::conversation::TLPDeleteConversation::TypeId:
        wrapper->deleteConversation(registry->chat(PublicChatId), 1, false);
        break;
    case tl::organization::TLPLeaveOrganization::TypeId:
        wrapper->leaveOrganization(false, "pw");
        break;
    case tl::anonymous::TLPSuspendAnonymousChat::TypeId:
        wrapper->suspendAnonymousChat(registry->anonymousChat(AnonymousChatId));
        break;
    case tl::anonymous::TLPResumeAnonymousChat::TypeId:
        wrapper->resumeAnonymousChat(registry->anonymousChat(AnonymousChatId));
        break;
    case tl::conversation::TLPGetInvitationInfo::TypeId:
        wrapper->getInvitationInfo("gone");
        break;
    case tl::alias::TLPResolveAlias::TypeId:
        wrapper->resolveAlias("gone");
        break;
    default:
        QFAIL("no call for the request");
    }
    // The request has to be there before the fence is sent; the fence then makes sure that its
    // failure has been handled before the events are compared.
    QVERIFY(m_rig.waitFor(typeId, 1, mark));
    fence();
    QCOMPARE(m_rig.ui.events, ui);
    if (logLine.isEmpty()) {
        // Other categories may write to the log in the meantime, so only lines of the api category
        // count.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String(" - api - ")), qPrintable(line));
        }
    } else {
        QCOMPARE(log.count("ERROR", "api", logLine), 1);
    }
}

void TestApiWrapper::wrongPasswordAsksAndSendsAgain()
{
    const quint32 leave = tl::organization::TLPLeaveOrganization::TypeId;
    // This is the failure after which the wrapper asks for the password, as the recorded event
    // shows, instead of reporting that leaving failed.
    m_rig.fixtures->fail(leave, 51);
    const int mark = m_rig.mark();
    api()->leaveOrganization(true, "first");
    QVERIFY(QTest::qWaitFor([this] { return !m_rig.ui.events.isEmpty(); }, ApiRig::WaitMs));
    QCOMPARE(m_rig.ui.events, QStringList{"askPassword"});
    // The reply has to change before the password is entered, otherwise the second request would
    // fail in the same way and ask once more.
    m_rig.fixtures->answer(leave, tl::Ptr<tl::CVL_void>::create());
    // Plays the part of the user by calling the function the wrapper gave to the password box.
    m_rig.ui.passwordEntered("second");
    QVERIFY(m_rig.waitFor(leave, 2, mark));
    // The repeated request has to keep the true of the first call and exchange just the password.
    const QByteArray expected = le32(leave) + boolean(true) + str("second");
    const QByteArray again = ApiRig::bytesOf(m_rig.arrived(leave, mark).at(1), qint32(expected.size()));
    QCOMPARE(again.toHex(), expected.toHex());
}

void TestApiWrapper::botQueriesTakeConsecutiveIds()
{
    const quint32 click = tl::ui::TLPClickButton::TypeId;
    const int mark = m_rig.mark();
    // Two equal clicks, so that nothing but the query id can differ between the requests.
    api()->clickButton(peer(PeerId::Chat, PublicChatId), 0, 3, 4);
    api()->clickButton(peer(PeerId::Chat, PublicChatId), 0, 3, 4);
    QVERIFY(m_rig.waitFor(click, 2, mark));
    const QByteArray fields = le32(click) + PeerPublicChat + le32(0) + le32(3) + le32(4);
    // The fields take 24 bytes: 4 for the constructor id, 8 for the peer and 12 for the three
    // numbers. The 64-bit query id follows in the next 8.
    const QByteArray first = ApiRig::bytesOf(m_rig.arrived(click, mark).at(0), qint32(fields.size()) + 8);
    const QByteArray second = ApiRig::bytesOf(m_rig.arrived(click, mark).at(1), qint32(fields.size()) + 8);
    QVERIFY(first.startsWith(fields));
    QVERIFY(second.startsWith(fields));
    // Read in the byte order of the wire, whatever the order of the machine that runs the test.
    const qint64 firstId = qFromLittleEndian<qint64>(first.constData() + fields.size());
    const qint64 secondId = qFromLittleEndian<qint64>(second.constData() + fields.size());
    QCOMPARE(secondId, firstId + 1);
    // Both queries have to be waiting under the ids that were sent, the later one without pushing
    // out the earlier.
    QVERIFY(m_rig.active()->pendingBotQueries()->contains(firstId));
    QVERIFY(m_rig.active()->pendingBotQueries()->contains(secondId));
}

void TestApiWrapper::noHandlerAfterClearOrDestruction()
{
    // Answers held back by the server until the test releases them.
    const quint32 finish = tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId;
    QList<DevServer::Call> held;
    m_rig.fixtures->setHandler(finish, [&held](const DevServer::Call& call) {
        held.append(call);
        return DevServer::Reply::silence();
    });
    int finished = 0;
    // A second context with a wrapper of its own, held by a pointer so that it can be destroyed
    // while its request is under way.
    auto guest = std::make_unique<TestContext>(ApiRig::ActiveId);
    api()->finishScheduledMeeting(1, [&finished] { ++finished; }, {});
    guest->apiWrapper()->finishScheduledMeeting(2, [&finished] { ++finished; }, {});
    // Both requests must have reached the server before the contexts are cleared and destroyed, or
    // the test would not be about answers to calls in flight.
    QVERIFY(QTest::qWaitFor([&held] { return held.size() == 2; }, ApiRig::WaitMs));

    // The two ways a call can lose its wrapper: the active context is cleared and lives on, the
    // guest is destroyed.
    m_rig.active()->clear();
    guest.reset();
    // The tests that follow look up the usual peers in this context, so they are registered again.
    fillRegistry(m_rig.active());
    for (const DevServer::Call& call : held) {
        // The server answers both calls as usual. The count has to stay 0 after the fence, when
        // the answers have come in and found no handler.
        m_rig.server.reply(call, DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create()));
    }
    fence();
    QCOMPARE(finished, 0);

    // The cleared wrapper sends and hears normally afterwards.
    release(finish);
    api()->finishScheduledMeeting(3, [&finished] { ++finished; }, {});
    QVERIFY(QTest::qWaitFor([&finished] { return finished == 1; }, ApiRig::WaitMs));
}

void TestApiWrapper::newerRequestCancelsTheOlder_data()
{
    QTest::addColumn<quint32>("typeId");
    QTest::newRow("navigation state") << tl::account::TLPUpdateNavigationState::TypeId;
    QTest::newRow("alias resolution") << tl::alias::TLPResolveAlias::TypeId;
}

void TestApiWrapper::newerRequestCancelsTheOlder()
{
    QFETCH(quint32, typeId);

    QList<DevServer::Call> held;
    m_rig.fixtures->setHandler(typeId, [&held](const DevServer::Call& call) {
        held.append(call);
        return DevServer::Reply::silence();
    });
    LogCapture log;
    const bool navigation = typeId == tl::account::TLPUpdateNavigationState::TypeId;
    // Makes whichever call the row is about. The navigation call repeats one state and ignores the
    // alias.
    auto call = [&](const QString& alias) {
        if (navigation) {
            api()->updateNavigationState(
                NavigationState{NavigationState::Conversation, peer(PeerId::Chat, PublicChatId)});
        } else {
            api()->resolveAlias(alias);
        }
    };
    call("first");
    call("second");
    // Waits for one request and not for two, which leaves open whether the older one was sent
    // before it was cancelled. The fence then lets everything that was sent arrive.
    QVERIFY(QTest::qWaitFor([&held] { return !held.isEmpty(); }, ApiRig::WaitMs));
    fence();
    // Both were answered with a failure: only the newer reaches its handler, which logs it.
    for (const DevServer::Call& pending : held) {
        m_rig.server.reply(pending, DevServer::Reply::error(cvd::devserver::FixtureTable::errorObject(22)));
    }
    fence();
    const QString label = navigation ? "TLPUpdateNavigationState" : "TLPResolveAlias";
    // Two lines would mean that the older request had kept its handler, and none that the newer
    // one had lost its own.
    QCOMPARE(log.count("ERROR", "api", label + " Error::BadRequestChannelNonEmpty"), 1);
    // The holding handler refers to the local list held, so it has to leave the reply table before
    // the function returns.
    release(typeId);
}

void TestApiWrapper::scopedRequestCancelsOnDestruction()
{
    const quint32 join = tl::conversation::TLPJoinConversation::TypeId;
    QList<DevServer::Call> held;
    m_rig.fixtures->setHandler(join, [&held](const DevServer::Call& call) {
        held.append(call);
        return DevServer::Reply::silence();
    });
    QStringList outcomes;
    {
        // The request belongs to this object and is cancelled when the block ends, while the
        // server still holds the call.
        ScopedRequest screen;
        screen = api()->joinConversationByToken(
            "t1", [&outcomes] { outcomes.append("joined 1"); },
            [&outcomes](const cvd::Error&) { outcomes.append("failed 1"); });
        // Makes sure that the request is under way before the block ends, so that the destruction
        // has something to cancel.
        QVERIFY(QTest::qWaitFor([&held] { return held.size() == 1; }, ApiRig::WaitMs));
    }
    // The counterpart: this object lives until its answer has come, so the missing first outcome
    // is due to the destruction and not to the server.
    ScopedRequest kept;
    kept = api()->joinConversationByToken(
        "t2", [&outcomes] { outcomes.append("joined 2"); },
        [&outcomes](const cvd::Error&) { outcomes.append("failed 2"); });
    QVERIFY(QTest::qWaitFor([&held] { return held.size() == 2; }, ApiRig::WaitMs));
    for (const DevServer::Call& pending : held) {
        m_rig.server.reply(pending, DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create()));
    }
    QVERIFY(QTest::qWaitFor([&outcomes] { return !outcomes.isEmpty(); }, ApiRig::WaitMs));
    // Leaves a late outcome of the first request the time to show up before the list is compared.
    fence();
    QCOMPARE(outcomes, QStringList{"joined 2"});
    // Takes the handler that refers to the local list out of the reply table again.
    release(join);
}

void TestApiWrapper::extendedProfileDone_data()
{
    // Code 0 stands for a successful answer. logLines is the number of error lines the request may
    // leave, so a failure can be expected to stay silent.
    QTest::addColumn<qint32>("code");
    QTest::addColumn<int>("logLines");
    QTest::newRow("no SSO id: silent") << 135 << 0;
    QTest::newRow("other failure: logged") << 109 << 1;
    QTest::newRow("answer") << 0 << 0;
}

void TestApiWrapper::extendedProfileDone()
{
    QFETCH(qint32, code);
    QFETCH(int, logLines);

    const quint32 typeId = tl::business::TLPGetExtendedUserProfile::TypeId;
    if (code != 0) {
        m_rig.fixtures->fail(typeId, code);
    } else {
        auto answer = tl::Ptr<tl::business::TL_extendedUserProfile>::create();
        // An empty JSON object is enough for a success: done hears true and the profile change is
        // announced.
        answer->json = "{}";
        m_rig.fixtures->answer(typeId, answer);
    }
    LogCapture log;
    PeerChangeRecorder member(m_rig.active());
    QList<bool> done;
    api()->getExtendedUserProfile(model()->user(UserId), [&done](bool ok) { done.append(ok); });
    QVERIFY(QTest::qWaitFor([&done] { return !done.isEmpty(); }, ApiRig::WaitMs));
    // One call of the handler in each row. The failure that is not logged has to be reported to
    // the caller like the other.
    QCOMPARE(done, QList<bool>{code == 0});
    int apiLines = 0;
    for (const QString& line : log.lines()) {
        apiLines += line.contains(QLatin1String("ERROR - api - TLPGetExtendedUserProfile")) ? 1 : 0;
    }
    QCOMPARE(apiLines, logLines);
    // Peer changes reach the members through the event loop, so what is pending is delivered
    // before the list is read.
    QCoreApplication::processEvents();
    const auto updates = member.updates;
    QCOMPARE(updates.size(), code == 0 ? 1 : 0);
    if (code == 0) {
        QCOMPARE(updates.first().second, PeerChange::BusinessProfile);
    }
}

void TestApiWrapper::leavePasswordIsMaskedInDumps()
{
    // toString() gives the readable form of a request, so a password in clear there would end up
    // wherever that form is written.
    const tl::organization::TLPLeaveOrganization request(false, "secret-word");
    QVERIFY(!request.toString().contains(QLatin1String("secret-word")));
}

void TestApiWrapper::channelInfoAnswerFollowsTheVersion_data()
{
    // The channel is at version 3 when the call is made, and answered is the version the server
    // returns. Only 4 is newer, so 3 and 2 must leave the title as it was and announce nothing.
    QTest::addColumn<qint32>("answered");
    QTest::addColumn<QString>("title");
    QTest::addColumn<quint32>("flags");

    QTest::newRow("newer version") << 4 << "Renamed" << (PeerChange::Name | PeerChange::About);
    QTest::newRow("same version") << 3 << "news" << 0u;
    QTest::newRow("older version") << 2 << "news" << 0u;
}

void TestApiWrapper::channelInfoAnswerFollowsTheVersion()
{
    QFETCH(qint32, answered);
    QFETCH(QString, title);
    QFETCH(quint32, flags);

    CVChannel* channel = model()->channel(ChannelId);
    // Puts title and version back, as the row with the newer version has renamed the channel.
    channel->setTitle("news");
    channel->setVersion(3);
    auto answer = tl::Ptr<tl::conversation::TL_editChannelInfoResponse>::create();
    answer->version = answered;
    m_rig.fixtures->answer(tl::conversation::TLPEditChannelInfo::TypeId, answer);
    PeerChangeRecorder member(m_rig.active());
    api()->editChannelInfo(channel, "Renamed", "About it");
    // The call takes no done handler, so the fence is what tells that the answer has been handled.
    fence();
    QCoreApplication::processEvents();
    QCOMPARE(channel->title(), title);
    // Holds for all rows: with an answer of 4 the new title is taken over, and the version still
    // reads 3.
    QCOMPARE(channel->version(), 3);
    quint32 heard = 0;
    for (const auto& update : member.updates) {
        if (update.first == channel) {
            // The name and the about text may be announced together or one after the other, so the
            // flags of all changes are joined first.
            heard |= update.second;
        }
    }
    QCOMPARE(heard, flags);
}

void TestApiWrapper::fullUserWithoutInfo_data()
{
    QTest::addColumn<bool>("bot");
    QTest::newRow("a person's info is dropped") << false;
    QTest::newRow("a bot keeps its info") << true;
}

void TestApiWrapper::fullUserWithoutInfo()
{
    QFETCH(bool, bot);

    // Each row has a user of its own, so what one answer does to its user cannot show in the
    // other.
    const qint32 id = bot ? 61 : 62;
    CVUser* user = nullptr;
    if (bot) {
        auto object = tl::Ptr<tl::TL_userBot>::create();
        object->id = id;
        object->info = tl::Ptr<tl::bot::TL_botInfo>::create();
        object->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
        user = model()->addUser(object, true);
    } else {
        user = model()->addUser(tlUser(id), true);
        // The person needs some info beforehand, otherwise there would be nothing to drop and the
        // check below would pass by itself.
        user->setUserInfo(CVUserInfo("Real", "Name", 0, QDate(), "NO", "a@b.c", "", "", ""));
    }
    // The answer names the user by id, but as an empty object and with empty info. The registered
    // user has to survive it.
    auto answered = tl::Ptr<tl::TL_userEmpty>::create();
    answered->id = id;
    auto answer = tl::Ptr<tl::TL_userFull>::create();
    answer->user = answered;
    answer->info = tl::Ptr<tl::TL_userInfoEmpty>::create();
    m_rig.fixtures->answer(tl::users::TLPGetFullUser::TypeId, answer);
    PeerChangeRecorder member(m_rig.active());
    api()->getFullUser(user);
    fence();
    QCoreApplication::processEvents();
    // An empty answer must not turn a bot into a person or the reverse. userInfo() is null in both
    // rows: dropped for the person, never set for the bot.
    QCOMPARE(user->isBot(), bot);
    QVERIFY(user->userInfo() == nullptr);
    quint32 heard = 0;
    for (const auto& update : member.updates) {
        if (update.first == user) {
            heard |= update.second;
        }
    }
    // The full flag alone is expected, so dropping the info must not be announced as some other
    // change.
    QCOMPARE(heard, PeerChange::Full);
}

void TestApiWrapper::businessProfileAnswer_data()
{
    // The ids differ from row to row, so each row begins with a user without a profile and a
    // success cannot be one left by the row before.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("anonymous");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("unknownKind");
    QTest::newRow("of a user") << qint64(71) << false << false << false;
    QTest::newRow("of an anonymous user") << AnonymousUserId + 1 << true << false << false;
    QTest::newRow("failure for a user") << qint64(72) << false << true << false;
    QTest::newRow("failure for an anonymous user") << AnonymousUserId + 2 << true << true << false;
    // As a server of a newer schema answers: the request fails alone.
    QTest::newRow("a profile of an unknown kind") << qint64(73) << false << true << true;
}

// A user's profile is announced as a peer change, an anonymous user's through the members'
// hook; a failure only reaches the done handler.
void TestApiWrapper::businessProfileAnswer()
{
    QFETCH(qint64, id);
    QFETCH(bool, anonymous);
    QFETCH(bool, fails);
    QFETCH(bool, unknownKind);

    // Both kinds of user have this base, so the checks of the stored profile are written once.
    CVBusinessProfileOwner* owner = nullptr;
    if (anonymous) {
        model()->addAnonymousUsers({tlAnonymousUser(id)});
        owner = model()->anonymousUser(id);
    } else {
        owner = model()->addUser(tlUser(qint32(id)), true);
    }
    const quint32 typeId = anonymous ? tl::business::TLPGetBusinessProfileOfAnonUser::TypeId
                                     : tl::business::TLPGetBusinessProfile::TypeId;
    if (unknownKind) {
        tl::core::TLstream body;
        // A result whose constructor id the client does not know, sent as raw bytes. It cannot be
        // read as a profile, so the request has to end as a failure although the server sent a
        // result.
        body << qint32(0xdeadbeef);
        m_rig.fixtures->setReplies(typeId, {DevServer::Reply::raw(DevServer::Reply::Result, body)});
    } else if (fails) {
        m_rig.fixtures->fail(typeId, 10);
    } else {
        // The id is part of the name, so a profile stored with the wrong user would be noticed.
        m_rig.fixtures->answer(typeId, tlBusinessProfile(QStringLiteral("Practice %1").arg(id)));
    }
    // The registry's own announcement of the new peer goes first.
    QCoreApplication::processEvents();
    LogCapture log;
    // Made after the pending announcements have gone out, so the recorder does not hear of the
    // user being added.
    PeerChangeRecorder member(m_rig.active());
    QList<bool> done;
    const auto record = [&done](bool ok) { done.append(ok); };
    if (anonymous) {
        api()->getBusinessProfileOfAnonUser(model()->anonymousUser(id), record);
    } else {
        api()->getBusinessProfile(model()->user(qint32(id)), record);
    }
    QVERIFY(QTest::qWaitFor([&done] { return !done.isEmpty(); }, ApiRig::WaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(done, QList<bool>{!fails});
    QCOMPARE(owner->hasBusinessProfile(), !fails);
    if (!fails) {
        QCOMPARE(owner->businessProfile()->info().name(), QStringLiteral("Practice %1").arg(id));
        QCOMPARE(owner->businessProfile()->availability().kind(), qint32(CVBusinessAvailability::Busy));
    }
    QList<CVPeerData*> flagged;
    for (const auto& [peer, flags] : std::as_const(member.updates)) {
        // A change may carry other flags as well; here only the one for the business profile
        // counts.
        if ((flags & PeerChange::BusinessProfile) != 0) {
            flagged.append(peer);
        }
    }
    // One entry for a successful answer about an ordinary user. For failures and for anonymous
    // users the list has to be empty.
    QCOMPARE(flagged,
             !fails && !anonymous ? QList<CVPeerData*>{model()->user(qint32(id))} : QList<CVPeerData*>());
    // The mirror image of the check above: an anonymous user is announced through the hook alone,
    // so no profile is announced in both ways.
    QCOMPARE(member.anonymousProfiles, !fails && anonymous
                                           ? QList<anonymous::CVAnonymousUser*>{model()->anonymousUser(id)}
                                           : QList<anonymous::CVAnonymousUser*>());
    for (const QString& line : log.lines()) {
        // These failures leave no line in the api log; the caller learns of them through done.
        QVERIFY2(!line.contains(QLatin1String("ERROR - api")), qPrintable(line));
    }
}

void TestApiWrapper::galleryAnswer_data()
{
    // answered holds the ids the server sends, shown those in the gallery afterwards, and told the
    // events a subscriber hears.
    QTest::addColumn<bool>("anonymous");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QList<qint64>>("answered");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<QStringList>("told");
    // 0 stands for an empty photo, which yields no media.
    QTest::newRow("a user's photos") << false << false << QList<qint64>{0x501, 0, 0x502}
                                     << QList<qint64>{0x501, 0x502} << QStringList{"changed"};
    // An empty answer is a success too: it removes the photo that was there and is announced like
    // any other change.
    QTest::newRow("a user's empty gallery")
        << false << false << QList<qint64>() << QList<qint64>() << QStringList{"changed"};
    QTest::newRow("an anonymous user's photos")
        << true << false << QList<qint64>{0x503} << QList<qint64>{0x503} << QStringList{"changed"};
    // 0x500 is the photo the gallery holds before the call, so it has to be there still, and the
    // subscriber hears nothing.
    QTest::newRow("failure") << false << true << QList<qint64>() << QList<qint64>{0x500} << QStringList();
}

// The answer replaces the whole gallery in one step; a failure leaves it as it was.
void TestApiWrapper::galleryAnswer()
{
    QFETCH(bool, anonymous);
    QFETCH(bool, fails);
    QFETCH(QList<qint64>, answered);
    QFETCH(QList<qint64>, shown);
    QFETCH(QStringList, told);

    // The branches give pointers to different classes, and a conditional expression needs one
    // common type, hence the cast.
    CVBusinessProfileOwner* owner =
        anonymous ? static_cast<CVBusinessProfileOwner*>(model()->anonymousUser(AnonymousUserId))
                  : model()->user(UserId);
    // No answer contains photo 0x500, so it shows whether the old content was replaced or kept.
    owner->gallery()->setPhotos({model()->addPhoto(tlPhoto(0x500))});
    GalleryJournal journal;
    journal.setCollection(owner->gallery().get());
    // Drops whatever attaching the journal has caused, so that the events left are those of the
    // answer.
    journal.events.clear();
    const quint32 typeId = anonymous ? tl::business::TLPGetBusinessGalleryOfAnonUser::TypeId
                                     : tl::business::TLPGetBusinessGallery::TypeId;
    if (fails) {
        m_rig.fixtures->fail(typeId, 10);
    } else {
        auto answer = tl::Ptr<tl::photos::TL_photos>::create();
        for (qint64 id : std::as_const(answered)) {
            // Both branches have to give a pointer to the base type, so the empty photo is
            // converted first.
            answer->photos.append(id == 0 ? tl::Ptr<tl::TLPhoto>(tl::Ptr<tl::TL_photoEmpty>::create())
                                          : tlPhoto(id));
        }
        m_rig.fixtures->answer(typeId, answer);
    }
    LogCapture log;
    const int mark = m_rig.mark();
    if (anonymous) {
        api()->getBusinessGalleryOfAnonUser(model()->anonymousUser(AnonymousUserId));
    } else {
        api()->getBusinessGallery(model()->user(UserId));
    }
    // The gallery calls have no done handler. The arrival of the request and then the fence tell
    // that the answer has been handled.
    QVERIFY(m_rig.waitFor(typeId, 1, mark));
    fence();
    QList<qint64> ids;
    for (const CVPhotoMedia* photo : owner->gallery()->photos()) {
        ids.append(photo->id());
    }
    // For the answer 0x501, 0, 0x502 the gallery holds 0x501 and 0x502: the order is kept, and the
    // empty photo leaves no gap.
    QCOMPARE(ids, shown);
    QCOMPARE(journal.events, told);
    // The name of the error is taken from toString(), so it need not be repeated here. A success
    // must not log the line at all.
    QCOMPARE(log.count("ERROR", "api", QStringLiteral("TLPGetBusinessGallery ") + cvd::Error(10).toString()),
             fails ? 1 : 0);
    // The gallery lives on in the registry while the journal is local, so the journal is detached
    // before it goes out of scope.
    journal.setCollection(nullptr);
}

void TestApiWrapper::currentAvailabilityAnswer_data()
{
    // kind is the value the handler should get, or -1 for the row that passes no handler. The
    // times are null except where the answer has an interval.
    QTest::addColumn<tl::Ptr<tl::business::TLBusinessCurrentAvailability>>("answer");
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    using namespace tl::business;
    using Answer = tl::Ptr<TLBusinessCurrentAvailability>;
    // A test column accepts values of its declared type only, so each concrete answer is converted
    // to the base pointer first.
    QTest::newRow("available") << Answer(tl::Ptr<TL_businessCurrentAvailabilityAvailable>::create())
                               << qint32(CVBusinessAvailability::Available) << QTime() << QTime();
    QTest::newRow("unavailable") << Answer(tl::Ptr<TL_businessCurrentAvailabilityUnavailable>::create())
                                 << qint32(CVBusinessAvailability::Unavailable) << QTime() << QTime();
    QTest::newRow("busy") << Answer(tl::Ptr<TL_businessCurrentAvailabilityBusy>::create())
                          << qint32(CVBusinessAvailability::Busy) << QTime() << QTime();
    auto interval = tl::Ptr<tl::TL_timeInterval>::create();
    interval->from = tlTime(9, 30);
    interval->to = tlTime(17, 0);
    // Open has no kind of its own for the caller: it is reported as available, with the interval
    // 9:30 to 17:00 in from and to.
    auto open = tl::Ptr<TL_businessCurrentAvailabilityOpen>::create();
    open->interval = interval;
    QTest::newRow("open") << Answer(open) << qint32(CVBusinessAvailability::Available) << QTime(9, 30)
                          << QTime(17, 0);
    // The answer arrives as in the other rows, but there is nobody to tell; the wrapper must not
    // call an empty handler, which would throw.
    QTest::newRow("no handler") << Answer(tl::Ptr<TL_businessCurrentAvailabilityBusy>::create()) << -1
                                << QTime() << QTime();
}

// The answer goes to the handler and nowhere else.
void TestApiWrapper::currentAvailabilityAnswer()
{
    QFETCH(tl::Ptr<tl::business::TLBusinessCurrentAvailability>, answer);
    QFETCH(qint32, kind);
    QFETCH(QTime, from);
    QFETCH(QTime, to);

    const quint32 typeId = tl::business::TLPGetBusinessCurrentAvailability::TypeId;
    m_rig.fixtures->answer(typeId, answer);
    CVUser* user = model()->user(UserId);
    // Earlier tests use the same user, so whether it has a profile is remembered here and compared
    // afterwards instead of being assumed.
    const bool hadProfile = user->hasBusinessProfile();
    QList<CVBusinessAvailability> heard;
    std::function<void(const CVBusinessAvailability&)> handler;
    if (kind >= 0) {
        handler = [&heard](const CVBusinessAvailability& availability) { heard.append(availability); };
    }
    const int mark = m_rig.mark();
    api()->getBusinessCurrentAvailability(user, handler);
    // 20 bytes are the constructor id with 4 and the input user with 16: its own id, the user id
    // and the 64-bit access hash.
    QCOMPARE(sent(typeId, mark, 20), le32(typeId) + InputUser5);
    fence();
    // The answer is about this moment only, so it must not make a profile for the user.
    QCOMPARE(user->hasBusinessProfile(), hadProfile);
    if (kind < 0) {
        QVERIFY(heard.isEmpty());
        return;
    }
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().kind(), kind);
    QCOMPARE(heard.first().from(), from);
    QCOMPARE(heard.first().to(), to);
}

void TestApiWrapper::availabilityStatusAnswer_data()
{
    // Each row adds a user with an id of its own, so a profile given to one user does not exist
    // for the next.
    QTest::addColumn<qint32>("id");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<bool>("fails");
    QTest::newRow("before a profile is loaded") << 81 << false << false;
    QTest::newRow("into the loaded profile") << 82 << true << false;
    QTest::newRow("failure") << 83 << true << true;
}

// The status goes into a loaded profile only; the peer change and done(true) come either way.
void TestApiWrapper::availabilityStatusAnswer()
{
    QFETCH(qint32, id);
    QFETCH(bool, profile);
    QFETCH(bool, fails);

    CVUser* user = model()->addUser(tlUser(id), true);
    if (profile) {
        // Gives the user a loaded extended profile. The check that follows makes sure the text was
        // accepted, since the row would otherwise test the case without a profile.
        user->setExtendedProfileJson(QStringLiteral(R"({"data":{"doctor":{"user":{"firstName":"Ann"}}}})"));
        QVERIFY(user->hasExtendedProfile());
    }
    const quint32 typeId = tl::users::availability::TLPGetAvailabilityStatus::TypeId;
    if (fails) {
        m_rig.fixtures->fail(typeId, 10);
    } else {
        auto status = tl::Ptr<tl::users::availability::TL_availabilityStatus>::create();
        auto type = tl::Ptr<tl::users::availability::TL_availabilityStatusTypeUnavailable>::create();
        type->customMetadata = "";
        status->type = type;
        status->expiresAt = 0x7FFFFFFF;
        m_rig.fixtures->answer(typeId, status);
    }
    // Lets the announcement of the added user go out before the recorder exists, so it is not
    // taken for an effect of the answer.
    QCoreApplication::processEvents();
    LogCapture log;
    PeerChangeRecorder member(m_rig.active());
    QList<bool> done;
    const int mark = m_rig.mark();
    api()->getAvailabilityStatus(user, [&done](bool ok) { done.append(ok); });
    // This request names the user by id alone, without the access hash: 4 bytes of constructor id
    // and 4 bytes of id.
    QCOMPARE(sent(typeId, mark, 8), le32(typeId) + le32(quint32(id)));
    QVERIFY(QTest::qWaitFor([&done] { return !done.isEmpty(); }, ApiRig::WaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(done, QList<bool>{!fails});
    if (profile) {
        // After a failure the profile is still there and its status is undefined, as no status was
        // ever put into it.
        QCOMPARE(user->extendedProfile()->availabilityStatus().kind(),
                 fails ? qint32(AvailabilityStatus::Undefined) : qint32(AvailabilityStatus::Unavailable));
    } else {
        // A status that arrives early must not create a profile of either kind to be stored in.
        QVERIFY(!user->hasExtendedProfile());
        QVERIFY(!user->hasBusinessProfile());
    }
    quint32 heard = 0;
    for (const auto& update : std::as_const(member.updates)) {
        if (update.first == user) {
            heard |= update.second;
        }
    }
    // Masked, because other flags may come along. The flag is due in both successful rows, also in
    // the one where the status had no profile to go into.
    QCOMPARE(heard & PeerChange::BusinessProfile, fails ? 0u : PeerChange::BusinessProfile);
    QCOMPARE(
        log.count("ERROR", "api", QStringLiteral("TLPGetAvailabilityStatus ") + cvd::Error(10).toString()),
        fails ? 1 : 0);
}

// The tests need an event loop for the network and the announcements but no windows, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestApiWrapper)
#include "tst_apiwrapper.moc"
