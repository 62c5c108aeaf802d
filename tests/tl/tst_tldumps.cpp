/*
 * Checks how TL objects and requests turn into text in two forms: toHexString gives the wire words
 * as hex, and toString gives one labelled line per field, except that a request's toString repeats
 * its hex form. Small builders create default objects and set the fields a row needs, and the
 * first two data slots pair such an object with its exact expected text. The third test builds the
 * same object with a short and a long secret and demands identical output, while the serialized
 * bytes must still differ. Spaces, tabs and line breaks belong to the expected text, so a changed
 * separator fails the rows that contain it.
 */
#include "tl/core/tldump.h"
#include "tl/generated/abuse.h"
#include "tl/generated/account.h"
#include "tl/generated/acl.h"
#include "tl/generated/administration.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/auth.h"
#include "tl/generated/business.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_conference_zoom.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/calls_stats.h"
#include "tl/generated/categories.h"
#include "tl/generated/config.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/gif.h"
#include "tl/generated/invites.h"
#include "tl/generated/messages.h"
#include "tl/generated/organization.h"
#include "tl/generated/search.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"
#include "tl/generated/users_availability.h"

#include <QTest>

#include <functional>

using tl::core::CVLObject;
using tl::core::TLint;
using tl::core::TLlong;
using tl::core::TLstring;
using tl::core::TLTypeBoxed;
using tl::core::TLvector;

namespace {

using Object = tl::Ptr<CVLObject>;
using MakeWithSecret = std::function<Object(const QString&)>;

// Creates a default T and passes it to fill by reference before returning, so a lambda may capture
// locals by reference. Fields that fill leaves alone keep their defaults, and many expected texts
// below spell those defaults out.
template <typename T, typename F> tl::Ptr<T> build(F fill)
{
    auto object = tl::Ptr<T>::create();
    fill(*object);
    return object;
}

// Used for types whose defaults are enough, above all the fieldless ones that contribute no text
// of their own.
template <typename T> tl::Ptr<T> make()
{
    return tl::Ptr<T>::create();
}

// A request or object made from its constructor's arguments, as a plain value.
template <typename T, typename... A> Object value(A&&... args)
{
    // The returned Ptr<T> converts to Object here, which gives requests of different classes the
    // single type that the table column holds.
    return tl::Ptr<T>::create(std::forward<A>(args)...);
}

tl::Ptr<tl::TL_peerUser> peerUser(qint32 id)
{
    return build<tl::TL_peerUser>([id](auto& o) { o.userId = id; });
}

tl::Ptr<tl::TL_inputPeerChat> inputPeerChat(qint32 id)
{
    return build<tl::TL_inputPeerChat>([id](auto& o) { o.chatId = id; });
}

// T has to be named by the caller because it decides the item width: list<TLlong>({7}) prints 7 as
// two words, while list<TLint>({5, 7}) prints one word per item. An empty brace list gives a
// vector with count 0.
template <typename T> TLTypeBoxed<TLvector<T>> list(std::initializer_list<T> items)
{
    TLTypeBoxed<TLvector<T>> out;
    for (const T& item : items) {
        out.append(item);
    }
    return out;
}

tl::Ptr<tl::acl::TL_tempPermissionJoinMeeting> joinMeeting(qint64 id)
{
    return build<tl::acl::TL_tempPermissionJoinMeeting>([id](auto& o) { o.meetingId = id; });
}

tl::Ptr<tl::TL_time> timeOfDay(qint32 h, qint32 m, qint32 s)
{
    return build<tl::TL_time>([=](auto& o) {
        o.hours = h;
        o.minutes = m;
        o.seconds = s;
    });
}

// Field dump of a vector without items: type id, count, then braces around nothing. The blank line
// between the braces is where the items would stand, so it must stay.
const QString emptyList = QStringLiteral("\n\t{typeid = 0x1cb5c415}\n\titems count = 0\n\t{\n\n\t}");

// Takes the expected hex from TLstring itself, so a row using it checks how the string is placed
// in the whole dump and not the string encoding.
QString stringHex(const QString& text)
{
    return TLstring(text).toHexString();
}

} // namespace

// QTest runs the private slots as tests in declaration order and pairs each test with the slot of
// the same name plus _data, so both must be renamed together. A test slot runs once for each row
// of its table. Q_OBJECT in a .cpp file also needs the .moc include at the end.
class TestTlDumps : public QObject
{
    Q_OBJECT

private slots:
    void wireView_data();
    void wireView();
    void fieldDump_data();
    void fieldDump();
    void masking_data();
    void masking();
};

// Rows for wireView(). Requests come first and start with their own type id; plain objects follow
// from peerUser on and start directly with their first field. Words are eight hex digits,
// separated by one space between fields.
void TestTlDumps::wireView_data()
{
    QTest::addColumn<Object>("object");
    QTest::addColumn<QString>("hex");
    // QTest checks a cell's type against its column at run time. The parameter types convert a
    // derived Ptr to Object and a literal to QString before they are streamed, and the streaming
    // order must match the order of addColumn.
    auto row = [](const char* name, Object object, const QString& hex) {
        QTest::newRow(name) << object << hex;
    };

    using namespace tl;
    // After the id come the 32-bit 5, then "abc" as bytes 03 61 62 63 read as a little-endian
    // word, 63626103. The empty string is one zero word. The list is its type id, count 1, and the
    // 64-bit item 7 as 00000007 00000000.
    row("addContact", value<contacts::TLPAddContact>(5, "abc", "", list<TLlong>({7})),
        "3555ddc5 00000005 63626103 00000000 1cb5c415 00000001 00000007 00000000");
    // 4294967298 is 0x100000002, so its two halves differ and the row proves that the low word
    // 00000002 is printed before the high word 00000001. The peer adds 42 as 0000002a with no type
    // id of its own.
    row("acceptScheduledCallRequest",
        value<calls::scheduled::TLPAcceptScheduledCallRequest>(Q_INT64_C(4294967298), peerUser(42)),
        "a2990dfe 00000002 00000001 0000002a");
    row("searchUsers", value<search::TLPSearchUsers>("abc", 0, 20), "4f2dff73 63626103 00000000 00000014");
    row("searchTrendingGifs", value<gif::TLPSearchTrendingGifs>(0, 20), "c497125c 00000000 00000014");
    row("sendCandidate of calls",
        value<calls::TLPSendCandidate>(inputPeerChat(7), Q_INT64_C(4294967298), "abc"),
        "5fb6fb18 00000007 00000002 00000001 63626103");
    row("block", value<account::TLPBlock>(5), "f13c3406 00000005");
    row("acceptScheduledMeetingRequest",
        value<calls::scheduled::meeting::TLPAcceptScheduledMeetingRequest>(Q_INT64_C(4294967298)),
        "7ab16fa0 00000002 00000001");
    // An empty list still prints its type id and a zero count, so the reader can tell it from a
    // fieldless object, which prints nothing.
    row("cancelScheduledMeeting, empty list",
        value<calls::scheduled::meeting::TLPCancelScheduledMeeting>(list<TLlong>({})),
        "cc3035d4 1cb5c415 00000000");
    row("no parameters", value<business::TLPDowngradeFromBusiness>(), "b3ccdc18");
    // The id keeps its leading zero, so it stays eight digits wide.
    row("no parameters, leading zero", value<updates::TLPGetAccountState>(), "0ad04559");
    row("declineInvitation", value<invites::TLPDeclineInvitation>(5, true), "8e36f707 00000005 997275b5");
    row("getAvailabilityStatus -1", value<users::availability::TLPGetAvailabilityStatus>(-1),
        "7148749b ffffffff");
    row("editContact", value<contacts::TLPEditContact>(7, "abc", ""), "33cbf959 00000007 63626103 00000000");
    row("editChatDemocracy", value<conversation::TLPEditChatDemocracy>(inputPeerChat(42), true),
        "ac5a7ff5 0000002a 997275b5");
    // A fieldless argument prints as empty text, but the separator in front of it stays. That is
    // why the expected string ends in a space.
    row("fieldless object last", value<business::TLPGetBusinessProfile>(make<TL_inputUserSelf>()),
        "50518f1a ");
    row("getRecentCalls", value<calls::recent::TLPGetRecentCalls>(Q_INT64_C(0x100000002), 15),
        "bfa9e9f9 00000002 00000001 0000000f");
    row("getPublicOrganizations", value<organization::TLPGetPublicOrganizations>(0, -1),
        "b9350c7b 00000000 ffffffff");
    // The date object contributes its timestamp as a 64-bit value, 00000001 00000000, and then 15
    // follows as 0000000f.
    row("getScheduledCalls",
        value<calls::scheduled::TLPGetScheduledCalls>(
            build<TL_realDateTime>([](auto& o) { o.timestamp = 1; }), 15),
        "574e8674 00000001 00000000 0000000f");
    // Both items are fieldless, so the count says 2 while each item leaves just its separator. The
    // result is two spaces at the end of the row.
    TLTypeBoxed<tl::core::TLptrVector<conversation::TLConversationsFilter>> filters;
    filters << make<conversation::TL_conversationsFilterBots>()
            << make<conversation::TL_conversationsFilterBots>();
    row("fieldless list items", value<conversation::TLPGetConversations>(0, 20, filters),
        "a79c1ee2 00000000 00000014 1cb5c415 00000002  ");
    // The empty object sits between 2 and 3, so the separators on both sides of it meet as a
    // double space. The first argument is 64-bit, hence the extra zero word after 00000001.
    row("fieldless object inside",
        value<storage::TLPInitUpload>(1, 2, make<storage::TL_uploadTypeDocument>(), 3),
        "de1c7d6f 00000001 00000000 00000002  00000003");
    row("getUsers, empty list", value<users::TLPGetUsers>(TLTypeBoxed<tl::core::TLptrVector<TLInputUser>>()),
        "c7e9cb17 1cb5c415 00000000");
    row("reportSpam -1", value<abuse::TLPReportSpam>(-1), "3c9ce2a2 ffffffff");
    row("resolveAlias", value<alias::TLPResolveAlias>("abc"), "aa92868f 63626103");
    // This row and the next differ in the peer class. The chat id is 32-bit and takes one word;
    // the anonymous chat id is 64-bit and takes two, which shifts everything after it.
    row("updateConnectionState, chat",
        value<calls::conference::TLPUpdateConnectionState>(
            build<calls::conference::TL_inputConferencePeerChat>([](auto& o) { o.chatId = 7; }), 1, true),
        "f4b8416c 00000007 00000001 00000000 997275b5");
    row("updateConnectionState, anonymous chat",
        value<calls::conference::TLPUpdateConnectionState>(
            build<calls::conference::TL_inputConferencePeerAnonymousChat>([](auto& o) { o.anonChatId = 7; }),
            1, true),
        "f4b8416c 00000007 00000000 00000001 00000000 997275b5");
    row("updateStatus false", value<account::TLPUpdateStatus>(false), "bc174f1c bc799737");
    row("updateChatInvitationToken", value<conversation::TLPUpdateChatInvitationToken>(255),
        "2ef747ed 000000ff");
    // Two fieldless arguments and nothing else leave the id followed by two spaces.
    row("updateDraft, bookmarks and empty draft",
        value<conversation::TLPUpdateDraft>(make<TL_inputPeerBookmarks>(),
                                            make<messages::TL_inputMessageDraftEmpty>()),
        "848e5d53  ");
    // The first argument is empty, giving the double space, and the second shows its one boolean,
    // true, as 997275b5.
    row("updateUserNotifySettings",
        value<users::TLPUpdateUserNotifySettings>(
            make<TL_notifyPeerUsers>(),
            build<TL_notifySettingStateEnabled>([](auto& o) { o.showPreviews = true; })),
        "d5900114  997275b5");
    // This privacy type is not fieldless: it carries a list, so the default object prints a vector
    // id and a zero count.
    row("updateUserStatusPrivacy",
        value<users::TLPUpdateUserStatusPrivacy>(make<TL_userStatusPrivacyForAll>()),
        "f6ef5213 1cb5c415 00000000");
    // One fieldless item followed by a second, empty list. The double space marks the item's empty
    // text between the count and the next vector id.
    TLTypeBoxed<tl::core::TLptrVector<account::TLNavigationState>> states;
    states << make<account::TL_navigationStateSettings>();
    row("updateNavigationState",
        value<account::TLPUpdateNavigationState>(states, TLTypeBoxed<tl::core::TLptrVector<TLInputUser>>()),
        "3ea3965b 1cb5c415 00000001  1cb5c415 00000000");
    row("updateAlias", value<alias::TLPUpdateAlias>(make<alias::TL_aliasTypeUser>(), "abc"),
        "bb27b0c9  63626103");
    // The double 5.0 has the bit pattern 0x4014000000000000 and is split like a 64-bit integer,
    // low word first: 00000000 40140000. The two words before it are the 64-bit 2, and the last
    // zero word is the empty string.
    row("setStatsAndRating double", value<calls::stats::TLPSetStatsAndRating>(inputPeerChat(1), 2, 5.0, ""),
        "3df5bfff 00000001 00000002 00000000 00000000 40140000 00000000");
    // 300 characters do not fit the one-byte length used by short strings, so this row covers the
    // long header and a dump that spans several lines.
    row("long string", value<alias::TLPResolveAlias>(QString(300, QLatin1Char('x'))),
        QStringLiteral("aa92868f ") + stringHex(QString(300, QLatin1Char('x'))));

    // "en" takes three bytes with its length, 02 65 6e, and is padded with a zero byte to a full
    // word, giving 006e6502.
    row("sendCode, fieldless delivery type",
        value<auth::TLPSendCode>("abc", make<auth::TL_authCodeDeliveryTypeSMS>(), "en", ""),
        "6bdc66d6 63626103  006e6502 00000000");
    row("setTyping, fieldless action",
        value<messages::TLPSetTyping>(inputPeerChat(1), make<TL_sendMessageActionTyping>(), 0),
        "b32003cd 00000001  00000000");
    // The 64-bit 2 is printed in two words, and the fieldless reason at the end leaves a trailing
    // space.
    row("sendDrop, fieldless reason last",
        value<calls::TLPSendDrop>(inputPeerChat(1), 2, make<calls::TL_dropReasonBusy>()),
        "19c64f2e 00000001 00000002 00000000 ");
    row("sendConferenceCallInvitation, empty lists",
        value<conversation::TLPSendConferenceCallInvitation>(
            build<calls::conference::TL_inputConferencePeerChat>([](auto& o) { o.chatId = 7; }),
            TLTypeBoxed<TLvector<TLstring>>(), TLTypeBoxed<TLvector<TLstring>>()),
        "daa8cf60 00000007 1cb5c415 00000000 1cb5c415 00000000");
    row("setParticipantsMuted",
        value<calls::conference::TLPSetParticipantsMuted>(
            build<calls::conference::TL_inputConferencePeerChat>([](auto& o) { o.chatId = 7; }), 1, false),
        "d3f334b2 00000007 00000001 00000000 bc799737");

    // From here on the objects are not requests, so no type id is printed in front of them, and
    // wireView() skips the toString comparison.
    row("peerUser", peerUser(255), "000000ff");
    row("imageSize", build<TL_documentAttributeImageSize>([](auto& o) {
            o.w = 640;
            o.h = 480;
        }),
        "00000280 000001e0");
    // Default-constructed list members print as empty vectors, not as missing fields.
    row("users, empty list", make<users::TL_users>(), "1cb5c415 00000000");
    row("newContactGroup", build<updates::TL_userUpdateNewContactGroup>([](auto& o) {
            o.organizationId = 1;
            o.groupId = 5;
            o.name = "abc";
            o.seq = 9;
        }),
        "00000001 00000005 00000000 63626103 00000009");
    // Length byte 0x10 plus 16 letters is 17 bytes, padded to five words. The line break comes
    // after the string's fourth word, which is the seventh word of the row, so words are counted
    // inside the field and not across the whole dump.
    row("newContactGroup, sixteen letters", build<updates::TL_userUpdateNewContactGroup>([](auto& o) {
            o.organizationId = 1;
            o.groupId = 5;
            o.name = "abcdefghijklmnop";
            o.seq = 9;
        }),
        "00000001 00000005 00000000 63626110 67666564 6b6a6968 6f6e6d6c\n00000070 00000009");
    // Nested values are flattened into the row: the peer is just 2, and the 32-bit list items 5
    // and 7 take one word each after the vector id and count.
    row("deleteMessages", build<updates::TL_userUpdateDeleteMessages>([](auto& o) {
            o.organizationId = 1;
            o.peer = peerUser(2);
            o.messages = list<TLint>({5, 7});
            o.seq = 3;
        }),
        "00000001 00000002 1cb5c415 00000002 00000005 00000007 00000003");
    // Negative numbers print in two's complement at the width of the field: -1 in 32 bits is
    // ffffffff, and -2 in 64 bits is fffffffe ffffffff. The unset name then adds a zero word.
    row("negative values", build<updates::TL_userUpdateNewContactGroup>([](auto& o) {
            o.organizationId = -1;
            o.groupId = -2;
            o.seq = 0;
        }),
        "ffffffff fffffffe ffffffff 00000000 00000000");
    row("channelLiked", build<updates::TL_userUpdateChannelLiked>([](auto& o) {
            o.organizationId = 1;
            o.channelId = 2;
            o.isLiked = true;
            o.version = 3;
            o.seq = 4;
        }),
        "00000001 00000002 997275b5 00000003 00000004");
    row("userState", build<updates::TL_userState>([](auto& o) {
            o.seq = 1;
            o.dialogsUnreadCount = 2;
            o.chatsUnreadCount = 3;
            o.anonymousChatsUnreadCount = 4;
            o.channelsUnreadCount = 5;
            o.callsUnreadCount = 6;
            o.meetingsUnreadCount = 7;
        }),
        "00000001 00000002 00000003 00000004 00000005 00000006 00000007");
    row("time", timeOfDay(9, 5, 30), "00000009 00000005 0000001e");
    // One flag is set and the other nine keep their default, so this row fixes the position of
    // isConnected as the first field and false as the default of the rest.
    row("callParticipantState",
        build<calls::conference::TL_callParticipantState>([](auto& o) { o.isConnected = true; }),
        "997275b5 bc799737 bc799737 bc799737 bc799737 bc799737 bc799737 bc799737 bc799737 bc799737");
    row("contacts, empty lists", make<contacts::TL_contacts>(),
        "1cb5c415 00000000 1cb5c415 00000000 1cb5c415 00000000");
    row("contact", build<TL_contact>([](auto& o) {
            o.userId = 1;
            o.mutual = true;
        }),
        "00000001 997275b5 bc799737 1cb5c415 00000000");
    // Two fieldless members at the end leave two trailing spaces, one for each separator.
    row("scheduledMeetingParticipant",
        build<calls::scheduled::meeting::TL_scheduledMeetingParticipant>([](auto& o) {
            o.userId = 5;
            o.role = make<TL_roleRegular>();
            o.invitationStatus = make<calls::scheduled::meeting::TL_invitationStatusPending>();
        }),
        "00000005  ");
    // With an empty first field the text begins with the separator, so the leading space is
    // expected.
    row("fieldless first field", build<storage::TL_file>([](auto& o) {
            o.type = make<storage::TL_fileTypeJpeg>();
            o.mtime = 1;
        }),
        " 00000001 00000000");
    // photo, role and state all print as nothing. Their separators, together with the one before
    // participantsCount, leave four spaces between 00007401, the one-letter title, and 00000002.
    row("two fieldless fields in a row", build<anonymous::TL_anonymousChatInPrivate>([](auto& o) {
            o.id = 1;
            o.title = "t";
            o.photo = make<TL_photoEmpty>();
            o.role = make<TL_roleRegular>();
            o.state = make<anonymous::TL_anonymousChatStateNormal>();
            o.participantsCount = 2;
            o.version = 3;
        }),
        "00000001 00000000 00007401    00000002 00000003");
    row("fieldless last field", build<anonymous::TL_anonymousUser>([](auto& o) {
            o.id = 1;
            o.accountType = make<TL_accountTypeRegular>();
        }),
        "00000001 00000000 00000000 ");
    // Keys are inserted as 5, -1, 3 and must come out as 3, 5, -1: compared as unsigned 64-bit
    // numbers, -1 is the largest value, ffffffff ffffffff. After the map's id and count, each
    // entry is its key in two words followed by the value, here an empty vector.
    row("subcategories in unsigned key order",
        build<categories::TL_getOrganizationCategoriesResponse>([](auto& o) {
            o.subcategories.insert(5, make<categories::TL_organizationSubcategories>());
            o.subcategories.insert(-1, make<categories::TL_organizationSubcategories>());
            o.subcategories.insert(3, make<categories::TL_organizationSubcategories>());
        }),
        "1cb5c415 00000000 2dc6d526 00000003 00000003 00000000 1cb5c415 00000000 00000005 00000000 1cb5c415 "
        "00000000 ffffffff ffffffff 1cb5c415 00000000");
    // With neither a request id nor any fields, the whole dump is the empty string.
    row("fieldless error", make<TL_errorBadRequest>(), "");
    row("error with a field", build<TL_errorNotFoundAnonymousChat>([](auto& o) { o.anonChatId = 5; }),
        "00000005 00000000");
    // The wrapper prints no id of its own, but the request inside it does, d38ef592. Masked text
    // replaces the token and the password without showing a length, while the e-mail argument
    // "abc" stays readable.
    row("wrapper", build<TL_invokeInOrganization>([](auto& o) {
            o.organizationId = 3;
            o.organizationToken = "token";
            o.query = tl::Ptr<auth::TLPSignInByEmail>::create("abc", "password");
        }),
        "00000003 (masked) d38ef592 63626103 (masked)");
    // The token is left unset here and is still printed as masked, so the dump does not reveal
    // whether a token was present.
    row("wrapper around a request without parameters", build<TL_invokeInOrganization>([](auto& o) {
            o.organizationId = 3;
            o.query = tl::Ptr<config::TLPGetConfig>::create();
        }),
        "00000003 (masked) 4ddc6524");
    // A null pointer member prints as (null), which keeps it distinct from a fieldless object that
    // prints as empty text.
    row("null members", make<TL_userFull>(), "(null) (null)");
    // The null pointer is appended to the list and counts as an item, so the last row of this
    // table expects count 1 followed by (null).
    TLTypeBoxed<tl::core::TLptrVector<TLUser>> nullUser;
    nullUser << tl::Ptr<TLUser>();
    // The entry keeps its 64-bit key, 00000001 00000000, and only the value is replaced by (null).
    row("null map value", build<categories::TL_getOrganizationCategoriesResponse>([](auto& o) {
            o.subcategories.insert(1, tl::Ptr<categories::TLOrganizationSubcategories>());
        }),
        "1cb5c415 00000000 2dc6d526 00000001 00000001 00000000 (null)");
    row("null list item", build<users::TL_users>([&](auto& o) { o.users = nullUser; }),
        "1cb5c415 00000001 (null)");
}

// For a request both text forms must be the same, so toString is compared with the same expected
// hex. Other objects have a separate field dump, which is checked in fieldDump().
void TestTlDumps::wireView()
{
    QFETCH(Object, object);
    QFETCH(QString, hex);
    QCOMPARE(object->toHexString(), hex);
    if (object->isRequest()) {
        QCOMPARE(object->toString(), hex);
    }
}

// Rows for fieldDump(). Each field is a tab, the name in brackets, " = " and the value, and fields
// are joined by a line break with none after the last.
void TestTlDumps::fieldDump_data()
{
    QTest::addColumn<Object>("object");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, Object object, const QString& text) {
        QTest::newRow(name) << object << text;
    };

    using namespace tl;
    // The same object serves as a row of its own and as a member of accountDifference below, so
    // its text must appear unchanged in both places.
    auto state = build<updates::TL_accountState>([](auto& o) {
        o.seq = 9;
        o.unreadCount = 0;
    });
    row("accountState", state, "\t[seq] = 9\n\t[unreadCount] = 0");
    row("organizationName", build<updates::TL_accountUpdateOrganizationName>([](auto& o) {
            o.organizationId = 12;
            o.name = "Sales";
            o.seq = 40;
        }),
        "\t[organizationId] = 12\n\t[name] = \"Sales\"\n\t[seq] = 40");
    // Items are joined by " , " plus a line break and a tab, and each item brings its own leading
    // tab. So the first item starts with one tab and the second with two, but the second item's
    // later lines have one again. A nested object starts right after " = " with its own tab.
    row("accountDifference", build<updates::TL_accountDifference>([&](auto& o) {
            o.updates << build<updates::TL_accountUpdateEmpty>([](auto& u) { u.seq = 8; })
                      << build<updates::TL_accountUpdateLeaveOrganization>([](auto& u) {
                             u.organizationId = 3;
                             u.seq = 9;
                         });
            o.state = state;
        }),
        "\t[updates] = \n\t{typeid = 0x1cb5c415}\n\titems count = 2\n\t{\n\t[seq] = 8 , "
        "\n\t\t[organizationId] = 3\n"
        "\t[seq] = 9\n\t}\n\t[organizations] = \n\t{typeid = 0x1cb5c415}\n\titems count = 0\n\t{\n\n\t}\n"
        "\t[state] = \t[seq] = 9\n\t[unreadCount] = 0");
    // One object is stored under both keys of the next row, so any difference between the two
    // entries comes from the key and the separator.
    auto subcategories = make<categories::TL_organizationSubcategories>();
    const QString subcategoriesText = QStringLiteral("\t[values] = ") + emptyList;
    // Inserted as 7, 2 and printed as 2, 7. Unlike a vector, a map has no items count line, and
    // its first key stands at the start of the line without a tab, while later keys get the tab
    // from the separator.
    row("subcategories map in key order",
        build<categories::TL_getOrganizationCategoriesResponse>([&](auto& o) {
            o.subcategories.insert(7, subcategories);
            o.subcategories.insert(2, subcategories);
        }),
        QStringLiteral("\t[categories] = ") + emptyList +
            "\n\t[subcategories] = \n\t{typeid = 0x2dc6d526}\n\t{\n2 -> " + subcategoriesText +
            " , \n\t7 -> " + subcategoriesText + "\n\t}");
    row("empty map", make<categories::TL_getOrganizationCategoriesResponse>(),
        QStringLiteral("\t[categories] = ") + emptyList +
            "\n\t[subcategories] = \n\t{typeid = 0x2dc6d526}\n\t{\n\n\t}");
    row("one field", build<updates::TL_accountUpdateEmpty>([](auto& o) { o.seq = 5; }), "\t[seq] = 5");
    // The dump carries no class name or type id for a plain object, so two classes with the same
    // fields and values give the same text as the row above.
    row("same text for another class",
        build<updates::TL_accountUpdateResetNotifySettings>([](auto& o) { o.seq = 5; }), "\t[seq] = 5");
    // A fieldless member keeps its name and " = " with nothing behind it, and the fields after it
    // continue on the next line.
    row("fieldless member",
        build<updates::TL_accountUpdateOrganizationPhoto>([](auto& o) { o.photo = make<TL_photoEmpty>(); }),
        "\t[organizationId] = 0\n\t[photo] = \n\t[seq] = 0");
    row("account", build<TL_account>([](auto& o) { o.id = 5; }),
        QStringLiteral("\t[id] = 5\n\t[phone] = \"\"\n\t[email] = \"\"\n\t[roles] = ") + emptyList +
            "\n\t[users] = " + emptyList + "\n\t[joinedOrganizations] = " + emptyList +
            "\n\t[invitedOrganizations] = " + emptyList);
    row("accountRole", build<administration::TL_accountRole>([](auto& o) {
            o.id = 1;
            o.name = "n";
            o.roleType = make<administration::TL_accountRoleTypeGlobal>();
        }),
        QStringLiteral("\t[id] = 1\n\t[name] = \"n\"\n\t[roleType] = \n\t[permissions] = ") + emptyList);
    row("aliasConfig", build<config::TL_aliasConfig>([](auto& o) {
            o.minAliasLength = 3;
            o.maxAliasLength = 32;
        }),
        "\t[minAliasLength] = 3\n\t[maxAliasLength] = 32");
    row("chatEmpty", build<TL_chatEmpty>([](auto& o) { o.id = 7; }), "\t[id] = 7");
    // This id is a string and is printed in quotes, whereas the numeric id of chatEmpty above has
    // none.
    row("peerEmail", build<TL_peerEmail>([](auto& o) { o.id = "a@b"; }), "\t[id] = \"a@b\"");
    row("authCodeConfig", build<config::TL_authCodeConfig>([](auto& o) { o.codeLength = 6; }),
        "\t[codeLength] = 6");
    row("callConfig", build<config::TL_callConfig>([](auto& o) {
            o.callTimeout = 30;
            o.acceptTimeout = 60;
        }),
        "\t[callTimeout] = 30\n\t[acceptTimeout] = 60");
    row("errorNotFoundCall", build<TL_errorNotFoundCall>([](auto& o) { o.callId = 5; }), "\t[callId] = 5");
    row("errorNotFoundOAuthProvider",
        build<TL_errorNotFoundOAuthProvider>([](auto& o) { o.oAuthType = make<auth::TL_oAuthTypeGoogle>(); }),
        "\t[oAuthType] = ");
    row("inputMediaTypeDocument", build<conversation::TL_inputMediaTypeDocument>([](auto& o) {
            o.doctype = make<TL_documentTypeFile>();
        }),
        "\t[doctype] = ");
    // Booleans are written as the words true and false here, not as the constants of the wire
    // view.
    row("conferenceCallTypeModerated",
        build<calls::conference::TL_conferenceCallTypeModerated>([](auto& o) { o.videoAllowed = true; }),
        "\t[videoAllowed] = true\n\t[defaultAllowedToSpeak] = false");
    row("imageSize", build<TL_documentAttributeImageSize>([](auto& o) {
            o.w = 640;
            o.h = 480;
        }),
        "\t[w] = 640\n\t[h] = 480");
    row("videoAttribute", build<TL_documentAttributeVideo>([](auto& o) {
            o.duration = 12;
            o.w = 640;
            o.h = 480;
        }),
        "\t[duration] = 12\n\t[w] = 640\n\t[h] = 480");
    row("fileLocation", build<TL_fileLocation>([](auto& o) {
            o.fileId = 5;
            o.organizationId = 7;
            o.accessHash = 9;
        }),
        "\t[fileId] = 5\n\t[organizationId] = 7\n\t[accessHash] = 9");
    row("geoPoint", build<TL_geoPoint>([](auto& o) {
            o.latitude = 55.75;
            o.longitude = 37.6167;
        }),
        "\t[latitude] = 55.75\n\t[longitude] = 37.6167");
    row("tempAuthorization", build<auth::TL_tempAuthorization>([](auto& o) {
            o.expires = 5;
            o.tempAccountId = 7;
        }),
        "\t[expires] = 5\n\t[tempAccountId] = 7\n\t[permissions] = \n\t{typeid = 0x1cb5c415}\n\titems count "
        "= 0\n"
        "\t{\n\n\t}");
    row("tempPermissionJoinMeeting", joinMeeting(42), "\t[meetingId] = 42");
    // Shows the separator between one-line items: the second meetingId gets two tabs. The token at
    // the end is masked in this form too, while organizationId stays visible.
    row("second list item", build<acl::TL_tempPermissionSet>([](auto& o) {
            o.permissions << joinMeeting(12) << joinMeeting(13);
            o.organizationId = 3;
            o.organizationToken = "token";
        }),
        "\t[permissions] = \n\t{typeid = 0x1cb5c415}\n\titems count = 2\n\t{\n\t[meetingId] = 12 , \n"
        "\t\t[meetingId] = 13\n\t}\n\t[organizationId] = 3\n\t[organizationToken] = (masked)");
    // The nested set is printed in place after "[permissions] = ", and its first field has the
    // same name, so the label appears twice on one line. Masking still applies to the token one
    // level down.
    row("tempUserAuthorization", build<auth::TL_tempUserAuthorization>([](auto& o) {
            o.expires = 60;
            o.tempUserId = 9;
            o.permissions = build<acl::TL_tempPermissionSet>([](auto& s) {
                s.organizationId = 3;
                s.organizationToken = "token";
            });
        }),
        "\t[expires] = 60\n\t[tempUserId] = 9\n\t[permissions] = \t[permissions] = \n\t{typeid = "
        "0x1cb5c415}\n"
        "\titems count = 0\n\t{\n\n\t}\n\t[organizationId] = 3\n\t[organizationToken] = (masked)");
    row("time", timeOfDay(23, 59, 59), "\t[hours] = 23\n\t[minutes] = 59\n\t[seconds] = 59");
    // Lines of a nested object are not indented any deeper than those of its parent, so hours,
    // minutes and seconds stand at the same level as from and to.
    row("timeInterval", build<TL_timeInterval>([](auto& o) {
            o.from = timeOfDay(9, 0, 0);
            o.to = timeOfDay(17, 30, 0);
        }),
        "\t[from] = \t[hours] = 9\n\t[minutes] = 0\n\t[seconds] = 0\n\t[to] = \t[hours] = 17\n\t[minutes] = "
        "30\n"
        "\t[seconds] = 0");
    row("channelLikesCount", build<updates::TL_transientUpdateChannelLikesCount>([](auto& o) {
            o.organizationId = 1;
            o.channelId = 2;
            o.likesCount = 3;
            o.version = 4;
        }),
        "\t[organizationId] = 1\n\t[channelId] = 2\n\t[likesCount] = 3\n\t[version] = 4");
    row("transientUpdatesShort", build<updates::TL_transientUpdatesShort>([](auto& o) {
            o.organizationId = 1;
            o.update = build<updates::TL_transientUpdateVideoDisabled>([](auto& u) {
                u.organizationId = 1;
                u.callId = 2;
                u.disabled = true;
            });
            o.useq = 3;
        }),
        "\t[organizationId] = 1\n\t[update] = \t[organizationId] = 1\n\t[callId] = 2\n\t[disabled] = true\n"
        "\t[useq] = 3");
    row("userEmpty", build<TL_userEmpty>([](auto& o) {
            o.id = 1;
            o.organizationId = 2;
        }),
        "\t[id] = 1\n\t[organizationId] = 2");
    // The text %1 in a value must come through untouched. Building the dump with chained
    // QString::arg calls would replace it with a later argument.
    row("placeholders stay",
        build<updates::TL_accountUpdateOrganizationName>([](auto& o) { o.name = "%1 and %2"; }),
        "\t[organizationId] = 0\n\t[name] = \"%1 and %2\"\n\t[seq] = 0");
    // Of 256 characters the first 255 are kept, and " ..." is added before the closing quote as
    // the sign of the cut.
    row("long string cut", build<TL_peerEmail>([](auto& o) { o.id = QString(256, QLatin1Char('x')); }),
        QStringLiteral("\t[id] = \"") + QString(255, QLatin1Char('x')) + " ...\"");
    row("null members", make<TL_userFull>(), "\t[user] = (null)\n\t[info] = (null)");
    // The key is still shown and the value becomes (null), so a null entry can be told from an
    // empty map.
    row("null map value", build<categories::TL_getOrganizationCategoriesResponse>([](auto& o) {
            o.subcategories.insert(1, tl::Ptr<categories::TLOrganizationSubcategories>());
        }),
        QStringLiteral("\t[categories] = ") + emptyList +
            "\n\t[subcategories] = \n\t{typeid = 0x2dc6d526}\n\t{\n1 -> (null)\n\t}");
    // A request inside an object is shown in its hex form, f13c3406 for the id and 00000005 for
    // the argument, and not as labelled fields.
    row("request member", build<TL_invokeInOrganization>([](auto& o) {
            o.organizationId = 3;
            o.query = tl::Ptr<account::TLPBlock>::create(5);
        }),
        "\t[organizationId] = 3\n\t[organizationToken] = (masked)\n\t[query] = f13c3406 00000005");
}

// Compares the whole text exactly. The outer objects in this table are not requests, because a
// request would return its hex form from toString.
void TestTlDumps::fieldDump()
{
    QFETCH(Object, object);
    QFETCH(QString, text);
    QCOMPARE(object->toString(), text);
}

// Each row holds a function instead of an object, because masking() has to build the same object
// twice with different secrets. All other arguments stay fixed, so any difference in the dumps
// comes from the secret.
void TestTlDumps::masking_data()
{
    QTest::addColumn<MakeWithSecret>("make");
    auto row = [](const char* name, MakeWithSecret make) { QTest::newRow(name) << make; };

    using namespace tl;
    row("authorizeAccount code",
        [](const QString& s) { return value<auth::TLPAuthorizeAccount>("+100", "hash", s, "password"); });
    row("authorizeAccount password",
        [](const QString& s) { return value<auth::TLPAuthorizeAccount>("+100", "hash", "code", s); });
    row("authorizeByOAuth", [](const QString& s) {
        return value<auth::TLPAuthorizeByOAuth>(make<auth::TL_oAuthTypeGoogle>(), s, "https://x");
    });
    row("changeEmailPassword current",
        [](const QString& s) { return value<auth::TLPChangeEmailPassword>(s, "new"); });
    row("changeEmailPassword new",
        [](const QString& s) { return value<auth::TLPChangeEmailPassword>("old", s); });
    row("resetEmailPassword code",
        [](const QString& s) { return value<auth::TLPResetEmailPassword>("a@b", s, "new"); });
    row("resetEmailPassword new",
        [](const QString& s) { return value<auth::TLPResetEmailPassword>("a@b", "code", s); });
    row("setNewTwoAuthPasswordWithEmail",
        [](const QString& s) { return value<account::TLPSetNewTwoAuthPasswordWithEmail>(s, "hint", "a@b"); });
    row("signInByEmail", [](const QString& s) { return value<auth::TLPSignInByEmail>("a@b", s); });
    row("signUpByEmail password",
        [](const QString& s) { return value<auth::TLPSignUpByEmail>("a@b", s, "code"); });
    row("signUpByEmail code",
        [](const QString& s) { return value<auth::TLPSignUpByEmail>("a@b", "password", s); });
    row("verifyTwoAuthPassword",
        [](const QString& s) { return value<account::TLPVerifyTwoAuthPassword>(s); });
    row("updateTwoAuthPassword current",
        [](const QString& s) { return value<account::TLPUpdateTwoAuthPassword>(s, "new", "hint"); });
    row("updateTwoAuthPassword new",
        [](const QString& s) { return value<account::TLPUpdateTwoAuthPassword>("old", s, "hint"); });
    row("updateTwoAuthPasswordRecoveryEmail",
        [](const QString& s) { return value<account::TLPUpdateTwoAuthPasswordRecoveryEmail>("a@b", s); });
    row("deleteAccount", [](const QString& s) { return value<account::TLPDeleteAccount>(true, s); });
    row("leaveOrganization",
        [](const QString& s) { return value<organization::TLPLeaveOrganization>(false, s); });
    // The secret here is an integer, so the string's length just selects one of two numbers: the
    // 3-character secret gives 123 and the 300-character one gives 987654321. masking() searches
    // for the hex of both.
    row("resetTwoAuthPassword", [](const QString& s) {
        return value<account::TLPResetTwoAuthPassword>(s.size() < 10 ? 123 : 987654321);
    });
    row("wrapper token", [](const QString& s) {
        return build<TL_invokeInOrganization>([&](auto& o) {
            o.organizationToken = s;
            o.query = tl::Ptr<config::TLPGetConfig>::create();
        });
    });
    // The secret sits in the inner request and the wrapper's own token is left unset, so this row
    // checks that masking survives nesting.
    row("wrapped request", [](const QString& s) {
        return build<TL_invokeInOrganization>(
            [&](auto& o) { o.query = tl::Ptr<account::TLPVerifyTwoAuthPassword>::create(s); });
    });
    // The pointer members get the same objects in both builds, leaving organizationToken as the
    // one field that varies.
    row("userSelf", [](const QString& s) {
        return build<TL_userSelf>([&](auto& o) {
            o.photo = make<TL_photoEmpty>();
            o.status = make<TL_userStatusEmpty>();
            o.statusPrivacy = make<TL_userStatusPrivacyForAll>();
            o.organizationToken = s;
        });
    });
    row("joinOrganization", [](const QString& s) {
        return build<updates::TL_accountUpdateJoinOrganization>([&](auto& o) { o.organizationToken = s; });
    });
    row("tempPermissionSet", [](const QString& s) {
        return build<acl::TL_tempPermissionSet>([&](auto& o) { o.organizationToken = s; });
    });
    row("oAuthToken",
        [](const QString& s) { return build<auth::TL_oAuthToken>([&](auto& o) { o.token = s; }); });
    row("turnConfig",
        [](const QString& s) { return build<calls::TL_turnConfig>([&](auto& o) { o.credential = s; }); });
    row("zoom session", [](const QString& s) {
        return build<calls::conference::zoom::TL_sessionContext>([&](auto& o) { o.sessionPassword = s; });
    });
    // The same class as the row above with its other secret field, so that each of the two fields
    // is checked separately.
    row("zoom session token", [](const QString& s) {
        return build<calls::conference::zoom::TL_sessionContext>([&](auto& o) { o.token = s; });
    });
    row("authorizeTempAccount", [](const QString& s) { return value<auth::TLPAuthorizeTempAccount>(s); });
    row("authorizeTempUser", [](const QString& s) { return value<auth::TLPAuthorizeTempUser>(3, s); });
    row("joinConversation", [](const QString& s) { return value<conversation::TLPJoinConversation>(s); });
    row("joinAnonymousConversationByToken",
        [](const QString& s) { return value<anonymous::TLPJoinAnonymousConversationByToken>(s, "name"); });
    row("joinScheduledMeeting",
        [](const QString& s) { return value<calls::scheduled::meeting::TLPJoinScheduledMeeting>(s); });
    row("chat invitation token", [](const QString& s) {
        return build<conversation::TL_updateChatInvitationTokenResponse>([&](auto& o) { o.token = s; });
    });
    row("conversation token update", [](const QString& s) {
        return build<updates::TL_userUpdateConversationToken>([&](auto& o) {
            o.peer = make<TL_peerUser>();
            o.newToken = s;
        });
    });
    row("sign-in code for the QR payload", [](const QString& s) {
        return build<auth::TL_requestAuthenticationResponse>([&](auto& o) { o.code = s; });
    });
    // Another numeric secret, chosen by length as in the resetTwoAuthPassword row: 123 or
    // 987654321.
    row("verification code message", [](const QString& s) {
        return build<TL_messageActionAuthCode>([&](auto& o) { o.code = s.size() < 10 ? 123 : 987654321; });
    });
}

// Builds the object with two secrets of different content and length and compares the dumps. Equal
// dumps show that neither the value nor its length leaks; the searches below then look for the
// secrets directly.
void TestTlDumps::masking()
{
    QFETCH(MakeWithSecret, make);
    // The short secret mixes letters that cannot occur in hex output, and the long one is a single
    // repeated letter, so that any piece of it can be found by searching for a short run.
    const QString shortSecret = QStringLiteral("Zq7");
    const QString longSecret = QString(300, QLatin1Char('Q'));
    const Object a = make(shortSecret);
    const Object b = make(longSecret);
    QCOMPARE(a->toString(), b->toString());
    QCOMPARE(a->toHexString(), b->toHexString());
    // Equal dumps alone would also pass if the field were left out, so the mask itself must be
    // present in the hex form.
    QVERIFY(a->toHexString().contains(tl::core::maskedText()));
    // The first two searches look for the secrets as plain text and the next two for their wire
    // words: stringHex of "Zq7" is 37715a03, and Q is byte 51, so a run of it fills words with
    // 51515151. The last two are the numeric secrets, 123 as 0000007b and 987654321 as 3ade68b1.
    for (const QString& text : {a->toString(), a->toHexString(), b->toString(), b->toHexString()}) {
        QVERIFY(!text.contains(shortSecret));
        QVERIFY(!text.contains(QStringLiteral("QQQ")));
        QVERIFY(!text.contains(stringHex(shortSecret)));
        QVERIFY(!text.contains(QStringLiteral("51515151")));
        QVERIFY(!text.contains(QStringLiteral("0000007b")));
        QVERIFY(!text.contains(QStringLiteral("3ade68b1")));
    }
    // The wire still carries the value.
    tl::core::TLstream shortStream;
    // Masking must affect the text and not the data sent, so the two objects are serialized and
    // their bytes must differ. If toStream wrote the mask, both streams would be equal and the
    // check would fail.
    a->toStream(shortStream);
    tl::core::TLstream longStream;
    b->toStream(longStream);
    QVERIFY(QByteArrayView(shortStream.data(), shortStream.byteSize()) !=
            QByteArrayView(longStream.data(), longStream.byteSize()));
}

// Supplies main() without creating an application object, which is enough here because the tests
// just build objects and compare text and bytes.
QTEST_APPLESS_MAIN(TestTlDumps)

#include "tst_tldumps.moc"
