/*
 * Builds schema requests and objects by hand and compares what they write with literal lists of
 * 32-bit units, so a change of constructor id, field order or encoding shows up as a differing
 * number. The table-driven tests store functions that build the object, and the test body calls
 * them, so each row works on a fresh object. Further tests ask objects about their kind, their
 * typed accessors and their default values. The last group feeds wrong ids, null fields and an
 * empty stream, and checks the exception's location and message as well as the fact that it is
 * thrown.
 */
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/business.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/config.h"
#include "tl/generated/gif.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/photos.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include "core/cvexception.h"
#include "tl/core/tlbadtypeidexception.h"

#include <QTest>
#include <functional>

using namespace tl;
using tl::core::TLstream;

namespace {

using RequestMaker = std::function<tl::Ptr<core::CVLRequest>()>;
using ObjectMaker = std::function<tl::Ptr<core::CVLModel>()>;

// Copies the whole stream from its first unit, wherever the read cursor stands. The pointer range
// shows that size() counts 32-bit units, not bytes.
QList<quint32> units(const TLstream& stream)
{
    return QList<quint32>(stream.constData(), stream.constData() + stream.size());
}

// On the wire this peer is two units, 0xe678ace1 and the chat id, which is the pair to look for in
// the expected lists below.
tl::Ptr<TL_inputPeerChat> chatPeer(qint32 id)
{
    auto peer = tl::Ptr<TL_inputPeerChat>::create();
    peer->chatId = id;
    return peer;
}

// Shared sample request whose full form is 0x9cad2fa5, 0xe678ace1, 5, 10, 20. Several rows and the
// conversationPeer test depend on these values, so changing them here means changing those
// expectations too.
tl::Ptr<messages::TLPGetHistory> history()
{
    return tl::Ptr<messages::TLPGetHistory>::create(chatPeer(5), 10, 20);
}

} // namespace

// Lets the test table store these function types in its columns. The macro specialises a Qt
// template, so it has to stand at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(RequestMaker)
Q_DECLARE_METATYPE(ObjectMaker)

class TestSchemaObjects : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes_data();
    void requestBytes();
    void objectBytes_data();
    void objectBytes();
    void requestMarkers_data();
    void requestMarkers();
    void kindQueries_data();
    void kindQueries();
    void userAccessors();
    void conversationPeer();
    void boxedIdMismatch();
    void requestHex_data();
    void requestHex();
    void defaults();
    void refusals_data();
    void refusals();
};

// The first unit of an expected list is the request's constructor id, and the parameters follow in
// schema order with no separators.
void TestSchemaObjects::requestBytes_data()
{
    QTest::addColumn<RequestMaker>("make");
    QTest::addColumn<QList<quint32>>("expected");
    QTest::newRow("no parameters") << RequestMaker([] { return tl::Ptr<config::TLPGetConfig>::create(); })
                                   << QList<quint32>{0x4ddc6524};
    // A long takes two units with the low half first, so 0x0000000100000002 is written as 2, 1.
    QTest::newRow("one long") << RequestMaker([] {
        return tl::Ptr<opengraph::TLPGetWebPageById>::create(core::TLlong(0x0000000100000002LL));
    }) << QList<quint32>{0xead72e3b, 2, 1};
    QTest::newRow("two ints") << RequestMaker([] {
        return tl::Ptr<gif::TLPSearchTrendingGifs>::create(20, 0);
    }) << QList<quint32>{0xc497125c, 20, 0};
    // An empty list still takes two units: the boxed vector's id 0x1cb5c415 and a count of 0.
    QTest::newRow("empty list") << RequestMaker([] {
        return tl::Ptr<users::TLPGetUsers>::create(core::TLTypeBoxed<core::TLptrVector<TLInputUser>>());
    }) << QList<quint32>{0xc7e9cb17, 0x1cb5c415, 0};
    // An object without fields is written as its id alone, so two such parameters add exactly two
    // units after the request id.
    QTest::newRow("fieldless object parameter") << RequestMaker([] {
        auto photo = tl::Ptr<TL_inputPhotoEmpty>::create();
        return tl::Ptr<photos::TLPEditProfilePhoto>::create(photo, tl::Ptr<TL_inputPhotoCropAuto>::create());
    }) << QList<quint32>{0xa4f00618, 0x56956298, 0xfaf3d6e8};
    // A bool travels as a constructor id, 0xbc799737 for false, and not as 0. The fields left
    // untouched here are still written: an empty vector, one zero unit and two falses. Peers 1 and
    // 2 differ so that swapping fromPeer and peer would be noticed.
    QTest::newRow("bool false") << RequestMaker([] {
        auto forward = tl::Ptr<messages::TLPForwardMessages>::create();
        forward->fromPeer = chatPeer(1);
        forward->peer = chatPeer(2);
        return forward;
    }) << QList<quint32>{0xf118ef31, 0xe678ace1, 1, 0xe678ace1, 2, 0x1cb5c415, 0, 0xbc799737, 0xbc799737};
    // Short strings are packed with the length in the lowest byte, the characters after it and
    // zero padding up to a full unit. "d" becomes the bytes 01 64 00 00, read as 0x00006401, and
    // "en" becomes 02 65 6e 00, read as 0x006e6502. The one-letter strings all differ, which fixes
    // their order.
    QTest::newRow("connection setup") << RequestMaker([] {
        return tl::Ptr<TLPInitConnection>::create(
            "d", "s", "v", "a", "1", tl::Ptr<TL_appPlatformDesktop>::create(), 9010,
            core::TLTypeBoxed<core::TLptrVector<TLRequiredPluginVersion>>(), "en",
            tl::Ptr<TL_sessionTypeRpc>::create());
    }) << QList<quint32>{0x4fafaf7e, 0x00006401, 0x00007301, 0x00007601, 0x00006101, 0x00003101,
                         0x3a61486c, 9010,       0x1cb5c415, 0,          0x006e6502, 0x3b2866c1};
    QTest::newRow("account difference")
        << RequestMaker([] { return tl::Ptr<updates::TLPGetAccountDifference>::create(42); })
        << QList<quint32>{0xf4863ca7, 42};
    QTest::newRow("account state") << RequestMaker([] {
        return tl::Ptr<updates::TLPGetAccountState>::create();
    }) << QList<quint32>{0x0ad04559};
    // The nested peer brings its own id, so the request's 10 and 20 come only after the peer's two
    // units.
    QTest::newRow("conversation request")
        << RequestMaker([] { return history(); }) << QList<quint32>{0x9cad2fa5, 0xe678ace1, 5, 10, 20};
}

// Checks the written units and the separately reported size against the same list, because a
// byteSize() that disagrees with toStream() would not show in the units alone.
void TestSchemaObjects::requestBytes()
{
    QFETCH(RequestMaker, make);
    QFETCH(QList<quint32>, expected);
    const auto request = make();
    TLstream stream;
    request->toStream(stream);
    QCOMPARE(units(stream), expected);
    // The size includes the constructor id: the "two ints" row has three units and must report 12
    // bytes.
    QCOMPARE(request->byteSize(), 4 * qint32(expected.size()));
    // Writing twice appends the same run again.
    request->toStream(stream);
    QCOMPARE(units(stream), expected + expected);
}

// Same layout checks for models. Fields a row does not set are expected at their defaults, so
// those also appear in the lists.
void TestSchemaObjects::objectBytes_data()
{
    QTest::addColumn<ObjectMaker>("make");
    QTest::addColumn<QList<quint32>>("expected");
    QTest::newRow("fieldless constructor")
        << ObjectMaker([] { return tl::Ptr<TL_dayOfWeekMonday>::create(); }) << QList<quint32>{0xd2c32163};
    // Setting just one of the two bools tells them apart: mutual comes first as true, 0x997275b5,
    // and the other stays false, 0xbc799737.
    QTest::newRow("contact with bools") << ObjectMaker([] {
        auto contact = tl::Ptr<TL_contact>::create();
        contact->mutual = true;
        return contact;
    }) << QList<quint32>{0x2cf013fa, 0, 0x997275b5, 0xbc799737, 0x1cb5c415, 0};
    // The phone must precede the email: "p" gives 0x00007001 and "e" gives 0x00006501. Four empty
    // vectors follow, two units each, which makes twelve units in total.
    QTest::newRow("account order") << ObjectMaker([] {
        auto account = tl::Ptr<TL_account>::create();
        account->id = 9;
        account->phone = "p";
        account->email = "e";
        return account;
    }) << QList<quint32>{0xad6d32f3, 9, 0x00007001, 0x00006501, 0x1cb5c415, 0,
                         0x1cb5c415, 0, 0x1cb5c415, 0,          0x1cb5c415, 0};
    // The wrapped query follows the token directly, with its own id and no length before it. The
    // token "ab" fits one unit, bytes 02 61 62 00, read as 0x00626102.
    QTest::newRow("organization wrapper") << ObjectMaker([] {
        auto wrapper = tl::Ptr<TL_invokeInOrganization>::create();
        wrapper->organizationId = 7;
        wrapper->organizationToken = "ab";
        wrapper->query = history();
        return wrapper;
    }) << QList<quint32>{0x99ed7f32, 7, 0x00626102, 0x9cad2fa5, 0xe678ace1, 5, 10, 20};
    QTest::newRow("empty user") << ObjectMaker([] {
        auto user = tl::Ptr<TL_userEmpty>::create();
        user->id = 3;
        user->organizationId = 4;
        return user;
    }) << QList<quint32>{0x55bb490b, 3, 4};
    // The user id takes one unit, while the access hash is a long, so the value 1 is written as 1,
    // 0.
    QTest::newRow("input user") << ObjectMaker([] {
        auto user = tl::Ptr<TL_inputUser>::create();
        user->userId = 7;
        user->accessHash = 1;
        return user;
    }) << QList<quint32>{0x78e80271, 7, 1, 0};
    QTest::newRow("input peer from values")
        << ObjectMaker([] { return tl::Ptr<TL_inputPeerUser>::create(7, 1); })
        << QList<quint32>{0x65ddcb5d, 7, 1, 0};
    // Passing the values to the constructor must give the same units as assigning the fields one
    // by one in the earlier wrapper row.
    QTest::newRow("organization wrapper from values")
        << ObjectMaker([] { return tl::Ptr<TL_invokeInOrganization>::create(7, "ab", history()); })
        << QList<quint32>{0x99ed7f32, 7, 0x00626102, 0x9cad2fa5, 0xe678ace1, 5, 10, 20};
    QTest::newRow("rich text from values") << ObjectMaker([] {
        return tl::Ptr<messages::TL_richText>::create(
            "hi", core::TLTypeBoxed<core::TLptrVector<messages::TLTextStyle>>());
    }) << QList<quint32>{0xaa94bb43, 0x00696802, 0x1cb5c415, 0};
    // Objects are built from the inside out but written from the outside in, so three ids stand in
    // a row before the single value 5.
    QTest::newRow("nested sender") << ObjectMaker([] {
        auto id = tl::Ptr<TL_quenmarkUserId>::create();
        id->id = 5;
        auto composite = tl::Ptr<TL_compositeUserIdQuenmark>::create();
        composite->id = id;
        auto sender = tl::Ptr<TL_senderIdUser>::create();
        sender->userId = composite;
        return sender;
    }) << QList<quint32>{0x17b5b693, 0xc06e88fb, 0x4db8459a, 5};
    QTest::newRow("empty int vector")
        << ObjectMaker([] { return tl::Ptr<TL_userStatusPrivacyForContacts>::create(); })
        << QList<quint32>{0x88726432, 0x1cb5c415, 0};
    // The order matters here: muteUntil is written before showPreviews, giving 5 and then the id
    // for true.
    QTest::newRow("held field after own field") << ObjectMaker([] {
        auto muted = tl::Ptr<TL_notifySettingStateMuted>::create();
        muted->muteUntil = 5;
        muted->showPreviews = true;
        return muted;
    }) << QList<quint32>{0x229f86aa, 5, 0x997275b5};
    QTest::newRow("bookmarks") << ObjectMaker([] { return tl::Ptr<TL_peerBookmarks>::create(); })
                               << QList<quint32>{0x0e56797c};
    // Both ends of the interval repeat the id 0x40627ec0, and the unset minutes and seconds are
    // written as zeros. The start is 9, 0, 0 and the end 17, 30, 0.
    QTest::newRow("time interval") << ObjectMaker([] {
        auto from = tl::Ptr<TL_time>::create();
        from->hours = 9;
        auto to = tl::Ptr<TL_time>::create();
        to->hours = 17;
        to->minutes = 30;
        auto interval = tl::Ptr<TL_timeInterval>::create();
        interval->from = from;
        interval->to = to;
        return interval;
    }) << QList<quint32>{0xa324a8a5, 0x40627ec0, 9, 0, 0, 0x40627ec0, 17, 30, 0};
    QTest::newRow("empty result") << ObjectMaker([] { return tl::Ptr<CVL_void>::create(); })
                                  << QList<quint32>{0x356ad5b9};
    QTest::newRow("account update container") << ObjectMaker([] {
        auto update = tl::Ptr<updates::TL_accountUpdateEmpty>::create();
        update->seq = 7;
        auto container = tl::Ptr<updates::TL_accountUpdatesShort>::create();
        container->update = update;
        return container;
    }) << QList<quint32>{0xd28773fa, 0x0e34632d, 7};
    // The organization id 3 appears twice, once for the container and once inside the update. The
    // container's useq of 9 comes after the whole nested update.
    QTest::newRow("transient update container") << ObjectMaker([] {
        auto update = tl::Ptr<updates::TL_transientUpdateEmpty>::create();
        update->organizationId = 3;
        auto container = tl::Ptr<updates::TL_transientUpdatesShort>::create();
        container->organizationId = 3;
        container->update = update;
        container->useq = 9;
        return container;
    }) << QList<quint32>{0xef5b87a3, 3, 0xa84cebed, 3, 9};
    QTest::newRow("empty account updates")
        << ObjectMaker([] { return tl::Ptr<updates::TL_accountUpdates>::create(); })
        << QList<quint32>{0x7d30b265, 0x1cb5c415, 0, 0x1cb5c415, 0};
    // The id's top byte is zero and must still fill a whole unit.
    QTest::newRow("leading zero id") << ObjectMaker([] {
        return tl::Ptr<calls::conference::TL_conferenceCallDropReasonFinished>::create();
    }) << QList<quint32>{0x004ecf4d};
    QTest::newRow("conference peer chat") << ObjectMaker([] {
        auto peer = tl::Ptr<calls::conference::TL_inputConferencePeerChat>::create();
        peer->chatId = 7;
        return peer;
    }) << QList<quint32>{0xb883de11, 7};
    // Unlike chatId in the row above, anonChatId takes two units, so 7 is written as 7, 0.
    QTest::newRow("conference peer anonymous chat") << ObjectMaker([] {
        auto peer = tl::Ptr<calls::conference::TL_inputConferencePeerAnonymousChat>::create();
        peer->anonChatId = 7;
        return peer;
    }) << QList<quint32>{0x1a13d6f0, 7, 0};
    QTest::newRow("video subscription") << ObjectMaker([] {
        auto type = tl::Ptr<calls::conference::TL_inputConnectionTypeVideoSub>::create();
        type->subscriptionId = 3;
        return type;
    }) << QList<quint32>{0xed58fb27, 3};
    // The round brackets matter: QList(10, x) holds ten copies of x, whereas braces would make a
    // list of the two elements 10 and x. The expected run is the id followed by ten falses, eleven
    // units in all.
    QTest::newRow("participant state")
        << ObjectMaker([] { return tl::Ptr<calls::conference::TL_callParticipantState>::create(); })
        << (QList<quint32>{0xba27fc8a} + QList<quint32>(10, 0xbc799737));
    QTest::newRow("model-only type") << ObjectMaker([] {
        auto time = tl::Ptr<TL_time>::create();
        time->hours = 1;
        time->minutes = 2;
        time->seconds = 3;
        return time;
    }) << QList<quint32>{0x40627ec0, 1, 2, 3};
}

// Besides the units and the size, confirms that a model does not also report itself as a request.
void TestSchemaObjects::objectBytes()
{
    QFETCH(ObjectMaker, make);
    QFETCH(QList<quint32>, expected);
    const auto object = make();
    TLstream stream;
    object->toStream(stream);
    QCOMPARE(units(stream), expected);
    QCOMPARE(object->byteSize(), 4 * qint32(expected.size()));
    QVERIFY(object->isModel());
    QVERIFY(!object->isRequest());
}

// The wrapped column tells whether the request derives from one of the organization request bases;
// the other three are the expected answers of the authorization queries.
void TestSchemaObjects::requestMarkers_data()
{
    QTest::addColumn<RequestMaker>("make");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<bool>("unauthorized");
    QTest::addColumn<bool>("somehowAuthorized");
    QTest::addColumn<bool>("tempAuthorized");
    QTest::newRow("conversation") << RequestMaker([] { return history(); }) << true << false << false
                                  << false;
    QTest::newRow("no markers") << RequestMaker([] { return tl::Ptr<auth::TLPCheckPhone>::create(); })
                                << false << false << false << false;
    QTest::newRow("logout") << RequestMaker([] { return tl::Ptr<auth::TLPLogOut>::create(); }) << false
                            << false << false << false;
    QTest::newRow("storage") << RequestMaker([] { return tl::Ptr<storage::TLPGetFile>::create(); }) << false
                             << false << true << false;
    // Being wrapped and being temp-authorized are independent columns, and this row needs both to
    // be true at once.
    QTest::newRow("conference by token")
        << RequestMaker([] { return tl::Ptr<calls::conference::TLPJoinConferenceCallByToken>::create(); })
        << true << false << false << true;
}

void TestSchemaObjects::requestMarkers()
{
    QFETCH(RequestMaker, make);
    QFETCH(bool, wrapped);
    QFETCH(bool, unauthorized);
    QFETCH(bool, somehowAuthorized);
    QFETCH(bool, tempAuthorized);
    const auto request = make();
    // A failed pointer cast gives null, so the result is true when at least one of the three bases
    // matches. The rows do not tell which base it was.
    const bool organization = dynamic_cast<TLOrganizationRequest*>(request.data()) ||
                              dynamic_cast<TLAnyAuthOrganizationRequest*>(request.data()) ||
                              dynamic_cast<TLTempAuthOrganizationRequest*>(request.data());
    QCOMPARE(organization, wrapped);
    // Holds for all rows, including those with a further marker: the storage request answers true
    // here and to isSomehowAuthorizedRequest() as well, so the queries do not exclude one another.
    QVERIFY(request->isAuthorizedRequest());
    QCOMPARE(request->isUnauthorizedRequest(), unauthorized);
    QCOMPARE(request->isSomehowAuthorizedRequest(), somehowAuthorized);
    QCOMPARE(request->isTempAuthorizedRequest(), tempAuthorized);
    QVERIFY(!request->isAuthorizationRequest());
    QVERIFY(!request->isTempAuthorizationRequest());
}

// Covers an ordinary result, errors from two namespaces and the logout response, with at most one
// of the two flags set per row.
void TestSchemaObjects::kindQueries_data()
{
    QTest::addColumn<ObjectMaker>("make");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("logoutResponse");
    QTest::newRow("user") << ObjectMaker([] { return tl::Ptr<TL_user>::create(); }) << false << false;
    QTest::newRow("error") << ObjectMaker([] { return tl::Ptr<TL_errorBadRequestFloodWait20>::create(); })
                           << true << false;
    QTest::newRow("business error") << ObjectMaker([] {
        return tl::Ptr<business::TL_businessProfileErrorNotFound>::create();
    }) << true << false;
    QTest::newRow("logout response") << ObjectMaker([] { return tl::Ptr<auth::TL_logoutResponse>::create(); })
                                     << false << true;
}

void TestSchemaObjects::kindQueries()
{
    QFETCH(ObjectMaker, make);
    QFETCH(bool, error);
    QFETCH(bool, logoutResponse);
    const auto object = make();
    QCOMPARE(object->isError(), error);
    QCOMPARE(object->isLogoutResponse(), logoutResponse);
    QVERIFY(!object->isAuthorizationResponse());
}

void TestSchemaObjects::userAccessors()
{
    const tl::Ptr<TLUser> user = tl::Ptr<TL_userEmpty>::create();
    // The accessor has to return the very object, seen as its concrete type. The checks that
    // follow expect null, not an exception, for the other constructors.
    QCOMPARE(user->asUserEmpty(), dynamic_cast<TL_userEmpty*>(user.data()));
    QVERIFY(user->asUser() == nullptr);
    QVERIFY(user->asUserSelf() == nullptr);
    QVERIFY(user->asUserDeactivated() == nullptr);
    QCOMPARE(user->typeId(), 0x55bb490bu);
    auto full = tl::Ptr<TL_user>::create();
    full->firstName = "Ann";
    full->blocked = true;
    // The base pointer shares the object with full, so the getter returns the "Ann" assigned
    // through the concrete type.
    const tl::Ptr<TLNonEmptyUser> named = full;
    QCOMPARE(named->getFirstName().toQString(), QStringLiteral("Ann"));
    QVERIFY(full.dynamicCast<TLBlockableUser>()->getBlocked());
    QVERIFY(full.dynamicCast<CVLUser>());
}

void TestSchemaObjects::conversationPeer()
{
    auto forward = tl::Ptr<messages::TLPForwardMessages>::create();
    forward->fromPeer = chatPeer(1);
    forward->peer = chatPeer(2);
    // Compares addresses, so the request must hand out its own peer object. The source chat is 1
    // and the target 2, and the target is the one expected.
    QCOMPARE(forward->conversationPeer().data(), forward->peer.data());
    QCOMPARE(history()->conversationPeer()->asInputPeerChat()->chatId.value, 5);
    QCOMPARE(tl::Ptr<account::TLPGetCurrentAccount>::create()->toString(), QStringLiteral("b481707c"));
}

void TestSchemaObjects::boxedIdMismatch()
{
    TLstream stream;
    // Two more units follow the wrong id, enough for both fields of TL_userEmpty, so the refusal
    // can only come from the id and not from a stream that ends early.
    stream << qint32(0x997275b5) << qint32(1) << qint32(2);
    TL_userEmpty user;
    user.id = 9;
    QVERIFY_THROWS_EXCEPTION(core::TLBadTypeIdException, user.fromStream(stream));
    // The id has already been consumed when the exception is thrown, so a caller cannot simply
    // retry from the cursor. The old field value 9 must survive.
    QCOMPARE(stream.readCursor(), 1);
    QCOMPARE(user.id.value, 9);
}

// The text shows units as eight-digit numbers, not as bytes in stream order: 20 appears as
// 00000014, and a long shows its low half first.
void TestSchemaObjects::requestHex_data()
{
    QTest::addColumn<RequestMaker>("make");
    QTest::addColumn<QString>("hex");
    QTest::newRow("no parameters") << RequestMaker([] {
        return tl::Ptr<account::TLPGetCurrentAccount>::create();
    }) << "b481707c";
    QTest::newRow("two ints") << RequestMaker([] {
        return tl::Ptr<gif::TLPSearchTrendingGifs>::create(20, 0);
    }) << "c497125c 00000014 00000000";
    QTest::newRow("long") << RequestMaker([] {
        return tl::Ptr<opengraph::TLPGetWebPageById>::create(core::TLlong(0x0000000100000002LL));
    }) << "ead72e3b 00000002 00000001";
}

void TestSchemaObjects::requestHex()
{
    QFETCH(RequestMaker, make);
    QFETCH(QString, hex);
    const auto request = make();
    QCOMPARE(request->toHexString(), hex);
    QCOMPARE(request->toString(), hex);
}

// Numbers start at 0, strings empty and bools false, but an object field starts as a null pointer
// and not as an empty object.
void TestSchemaObjects::defaults()
{
    const auto user = tl::Ptr<TL_user>::create();
    QCOMPARE(user->id.value, 0);
    QVERIFY(user->firstName.bytes().isEmpty());
    QVERIFY(!user->blocked);
    QVERIFY(user->photo.isNull());
}

// The location column names the class and method that refuse, which may be a base class or a
// nested reader instead of the one that was called.
void TestSchemaObjects::refusals_data()
{
    QTest::addColumn<std::function<void()>>("action");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    QTest::newRow("boxed id of another constructor")
        << std::function<void()>([] {
               TLstream stream;
               stream << qint32(0x997275b5);
               TL_userEmpty user;
               user.fromStream(stream);
           })
        << "CVLModel::fromStream"
        << "bad type id (valid id: 0x55bb490b, bad id: 0x997275b5)";
    // The stream holds the request's correct id, so the refusal is about reading as such and not
    // about a mismatch.
    QTest::newRow("reading a request") << std::function<void()>([] {
        TLstream stream;
        stream << qint32(0x9cad2fa5);
        history()->fromStream(stream);
    }) << "CVLRequest::fromStream"
                                       << "not implemented";
    // The unit 7 is the organization id and the 0 an empty token, so reading gets as far as the
    // query and is refused there, in TLRequest::create.
    QTest::newRow("reading the organization wrapper") << std::function<void()>([] {
        TLstream stream;
        stream << qint32(0x99ed7f32) << qint32(7) << qint32(0) << qint32(0x9cad2fa5);
        TL_invokeInOrganization wrapper;
        wrapper.fromStream(stream);
    }) << "TLRequest::create"
                                                      << "not implemented";
    QTest::newRow("null object field") << std::function<void()>([] {
        TLstream stream;
        TL_userFull().toStream(stream);
    }) << "TL_userFull::toStream"
                                       << "null object";
    // Asking for the size already fails on the null peer, before anything is written.
    QTest::newRow("null object parameter")
        << std::function<void()>([] { tl::Ptr<messages::TLPGetHistory>::create()->byteSize(); })
        << "TLPGetHistory::byteSize"
        << "null object";
    QTest::newRow("error id in a type reader") << std::function<void()>([] {
        TLstream stream;
        stream << qint32(0xc8a4f8ac);
        TLAccount::create(stream);
    }) << "TLAccount::create"
                                               << "bad type id : 0xc8a4f8ac";
    // The id belongs to TL_account, an ordinary result. Together with the row above, this shows
    // that type readers and the error reader do not accept each other's ids.
    QTest::newRow("result id in the error reader") << std::function<void()>([] {
        TLstream stream;
        stream << qint32(0xad6d32f3);
        TLError::create(stream);
    }) << "TLError::create"
                                                   << "bad type id : 0xad6d32f3";
    // With no unit to read, the exception comes from the stream itself and not from the type's
    // reader.
    QTest::newRow("empty stream") << std::function<void()>([] {
        TLstream stream;
        CVLVoid::create(stream);
    }) << "TLstream::operator[]"
                                  << "invalid position";
}

void TestSchemaObjects::refusals()
{
    QFETCH(std::function<void()>, action);
    QFETCH(QString, location);
    QFETCH(QString, message);
    try {
        action();
        // QFAIL records the failure and returns from the function, so an action that finishes
        // quietly cannot pass.
        QFAIL("no exception");
    } catch (const CVException& e) {
        QCOMPARE(QString::fromStdString(e.location), location);
        QCOMPARE(QString::fromStdString(e.message), message);
    }
}

QTEST_APPLESS_MAIN(TestSchemaObjects)
#include "tst_schemaobjects.moc"
