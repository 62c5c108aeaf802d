/*
 * Checks the tables that tie an error's code, its name and its constructor id together, and the
 * Error class that reads them. A fixed table of known errors drives the main test, which goes from
 * code to name and, for server errors, from id to code and through an Error built from an object.
 * Other tests cover codes and ids outside the tables, errors without an object and the retry rule.
 * The last test looks at the tables as a whole, to catch entries that were added, dropped or
 * doubled without a change here.
 */
#include "core/errorregistry.h"
#include "tl/core/cvlmodel.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QSet>
#include <QTest>

using namespace cvd;

namespace {

// One expected line of the registry. It is a plain aggregate with a C string for the name, so that
// the whole table can be constexpr.
struct KnownError
{
    qint32 code;
    const char* name;
    quint32 id; // 0 for the local codes
};

// The codes, names and constructor ids the program and its logs rely on.
constexpr KnownError Known[] = {
    {0, "Error::Unknown", 0},
    {1, "Error::RequestTimeout", 0},
    {2, "Error::SessionCleanup", 0},
    {3, "Error::RpcCallFailed", 0},
    {4, "Error::BusinessProfileErrorAlreadyDowngraded", 0x5b333922u},
    {5, "Error::BusinessProfileErrorAlreadyUpgraded", 0x62db6bcbu},
    {6, "Error::BusinessProfileErrorForbiddenNotUpgraded", 0x83b489bdu},
    {7, "Error::BusinessProfileErrorForbiddenWrongInput", 0x3c2dd4c4u},
    {8, "Error::BusinessProfileErrorInputDataIsWrong", 0x271d2668u},
    {9, "Error::BusinessProfileErrorNotFound", 0xaad9132bu},
    {10, "Error::AlreadyProcessed", 0xaaa22abeu},
    {11, "Error::AlreadyProcessedOffer", 0xd4a10a9au},
    {12, "Error::BadConfigurationError", 0xb7caf290u},
    {13, "Error::BadRequest", 0x5f4e8401u},
    {14, "Error::BadRequestAliasInvalid", 0x1a4d33e3u},
    {15, "Error::BadRequestAliasOccupied", 0x8df66249u},
    {16, "Error::BadRequestAlreadyAuthorized", 0x1c640963u},
    {17, "Error::BadRequestAlreadyInCall", 0x38b1482du},
    {18, "Error::BadRequestAlreadyRegistered", 0x8ede9a45u},
    {19, "Error::BadRequestAlreadySubscribed", 0x322e9723u},
    {20, "Error::BadRequestAuthkeyProbationPeriod", 0xf4d0881fu},
    {21, "Error::BadRequestButtonIsNotClickable", 0xfda5af71u},
    {22, "Error::BadRequestChannelNonEmpty", 0x98aa10a6u},
    {23, "Error::BadRequestChatNonEmpty", 0xed057ac5u},
    {24, "Error::BadRequestCodeEmpty", 0x602090acu},
    {25, "Error::BadRequestCodeExpired", 0x75b5a910u},
    {26, "Error::BadRequestCodeInvalid", 0xdf58db18u},
    {27, "Error::BadRequestContactGroupNonEmpty", 0x9b3f9f92u},
    {28, "Error::BadRequestConversationSizeLimitReached", 0xf8fc759bu},
    {29, "Error::BadRequestEditMessageTimeoutExpired", 0xc272a8c4u},
    {30, "Error::BadRequestEmailUnconfirmed", 0x49767467u},
    {31, "Error::BadRequestEmailUnset", 0xbe5665b3u},
    {32, "Error::BadRequestFeatureNotSupported", 0x99dfcbbeu},
    {33, "Error::BadRequestFirstNameInvalid", 0x71a4da38u},
    {34, "Error::BadRequestFloodWait20", 0xc8a4f8acu},
    {35, "Error::BadRequestImageFormatNotSupported", 0xb72b15e1u},
    {36, "Error::BadRequestInvalidAuthContext", 0xa9906174u},
    {37, "Error::BadRequestInvalidCrop", 0x7c17310bu},
    {38, "Error::BadRequestInvalidPasswordLength", 0x69b0fec3u},
    {39, "Error::BadRequestInvalidReCaptchaToken", 0xdec02198u},
    {40, "Error::BadRequestInvalidVersion", 0xe47b20f2u},
    {41, "Error::BadRequestLastNameInvalid", 0xbe3837a3u},
    {42, "Error::BadRequestMalformedWebrtcPayload", 0x2ba49e58u},
    {43, "Error::BadRequestMessageTooBig", 0x7978530eu},
    {44, "Error::BadRequestMissingParts", 0x9a18b1f4u},
    {45, "Error::BadRequestNoSubscription", 0x9c69cd4eu},
    {46, "Error::BadRequestNotEnoughCallParticipants", 0x7cfcd934u},
    {47, "Error::BadRequestOrganizationCategoryEmptyName", 0xe6f2e60cu},
    {48, "Error::BadRequestOrganizationRequestExpected", 0xe71483e3u},
    {49, "Error::BadRequestOrganizationSubcategoryEmptyName", 0x61b08a41u},
    {50, "Error::BadRequestOtherCallExists", 0x1824f1c8u},
    {51, "Error::BadRequestPasswordInvalid", 0x44af7a00u},
    {52, "Error::BadRequestPasswordProbationPeriod", 0x31db5e17u},
    {53, "Error::BadRequestPasswordUnset", 0x1be8fe81u},
    {54, "Error::BadRequestPhoneCodeEmpty", 0x08d98b3au},
    {55, "Error::BadRequestPhoneCodeExpired", 0xd8cb2599u},
    {56, "Error::BadRequestPhoneNumberInvalid", 0xa5a08b56u},
    {57, "Error::BadRequestPhoneNumberNotInvited", 0xa8ff3efcu},
    {58, "Error::BadRequestPhoneNumberOccupied", 0x3642c8f2u},
    {59, "Error::BadRequestPhoneNumberUnoccupied", 0xa8579aa8u},
    {60, "Error::BadRequestPublishingAlreadyStarted", 0x522b9222u},
    {61, "Error::BadRequestTempUsersNotAllowed", 0xa5995ef0u},
    {62, "Error::BadRequestTokenExpired", 0xfea91fc9u},
    {63, "Error::BadRequestTooManyAttempts", 0x7a3471beu},
    {64, "Error::BadRequestTooManyContactsToImport", 0x798548c7u},
    {65, "Error::BadRequestTooManyInvites", 0x2c17fc8au},
    {66, "Error::BadRequestTooManyReactions", 0x60fa4440u},
    {67, "Error::BadRequestTwoStepAuthDisabled", 0x5e8ef626u},
    {68, "Error::BadRequestUnknownCategoryId", 0xa760562cu},
    {69, "Error::BadRequestUnsupportedInputMedia", 0x02a33863u},
    {70, "Error::BadRequestUploadAlreadyInitialized", 0x4a98cfb2u},
    {71, "Error::BadRequestUploadNotInitialized", 0x10cc0a08u},
    {72, "Error::BadRequestUserNotPublisher", 0xdc089e07u},
    {73, "Error::BadRequestUsernameInvalid", 0xa044c5e1u},
    {74, "Error::BadRequestUsernameNotModified", 0xb79bb25eu},
    {75, "Error::BadRequestUsernameOccupied", 0x63420a93u},
    {76, "Error::BadRequestWebrtcPayloadTooBig", 0x639dc299u},
    {77, "Error::BadRequestWrongCallService", 0xaccad72cu},
    {78, "Error::BadRequestWrongDate", 0x94063af9u},
    {79, "Error::BadRequestWrongDeliveryType", 0x9a99a1adu},
    {80, "Error::BadRequestWrongEmail", 0xb88dc5b6u},
    {81, "Error::BadRequestWrongLimit", 0xe86a8285u},
    {82, "Error::BadRequestWrongPartSize", 0x02128bbeu},
    {83, "Error::BadRequestWrongState", 0x9c49f27eu},
    {84, "Error::BadRequestWrongTextFieldLength", 0xcc2de725u},
    {85, "Error::Conflict", 0x446b44abu},
    {86, "Error::ConflictLocked", 0xd27b2eaau},
    {87, "Error::Forbidden", 0xc5b18222u},
    {88, "Error::ForbiddenAccountDeactivated", 0xf32eb891u},
    {89, "Error::ForbiddenActionForMessages", 0x9fa5ac2du},
    {90, "Error::ForbiddenAnonymousChatSuspended", 0x04c1dfa3u},
    {91, "Error::ForbiddenBotNotStarted", 0xfbe31177u},
    {92, "Error::ForbiddenInvitationBlocked", 0xb6eca2a1u},
    {93, "Error::ForbiddenLastOrganizationSuperAdmin", 0x59157ff7u},
    {94, "Error::ForbiddenNotAllowedToSpeak", 0x5b0baaafu},
    {95, "Error::ForbiddenPeerIdInvalid", 0xd74f3242u},
    {96, "Error::ForbiddenProfileNotEditable", 0x4c184069u},
    {97, "Error::ForbiddenRoleAssigned", 0x0a92ef7du},
    {98, "Error::ForbiddenRoleUsedAsDefault", 0xc69a5712u},
    {99, "Error::ForbiddenUserBlocked", 0xa625a9f1u},
    {100, "Error::ForbiddenVideoNotAllowed", 0x5776162au},
    {101, "Error::GraphqlResponse", 0xa03f2372u},
    {102, "Error::InternalServerError", 0x5f966896u},
    {103, "Error::InternalServerErrorMissedAccountUpdates", 0xb0e963b0u},
    {104, "Error::InternalServerErrorMissedUserUpdates", 0x4f98e74eu},
    {105, "Error::LimitReachedConferenceParticipants", 0x9d7e1377u},
    {106, "Error::LimitReachedConferenceSize", 0xdeb803f0u},
    {107, "Error::LimitReachedOrganizationConferenceTotalDuration", 0xa223fecfu},
    {108, "Error::LimitReachedOrganizationStorage", 0x87fc8caeu},
    {109, "Error::NotFound", 0xa307585bu},
    {110, "Error::NotFoundAccount", 0xb12b9a81u},
    {111, "Error::NotFoundAccountRole", 0xcb720b90u},
    {112, "Error::NotFoundAnonymousChat", 0xce03d56bu},
    {113, "Error::NotFoundAnonymousUser", 0x34836b3eu},
    {114, "Error::NotFoundBot", 0x9304aa64u},
    {115, "Error::NotFoundButton", 0x8345aab1u},
    {116, "Error::NotFoundCall", 0x83b28064u},
    {117, "Error::NotFoundCallParticipant", 0x6fa8a19eu},
    {118, "Error::NotFoundCallSession", 0x6c2b2f69u},
    {119, "Error::NotFoundCallSubscription", 0x20f14af8u},
    {120, "Error::NotFoundChannel", 0xbeabc391u},
    {121, "Error::NotFoundChat", 0x692733a0u},
    {122, "Error::NotFoundChoice", 0x9ae03819u},
    {123, "Error::NotFoundChoiceItem", 0xe145b27bu},
    {124, "Error::NotFoundContact", 0x50adbae3u},
    {125, "Error::NotFoundContactGroup", 0x9a30a1dfu},
    {126, "Error::NotFoundConversation", 0x8499a45bu},
    {127, "Error::NotFoundFile", 0x8e7ef99au},
    {128, "Error::NotFoundInvitation", 0x6380b1bcu},
    {129, "Error::NotFoundMeeting", 0x089b22b0u},
    {130, "Error::NotFoundMessage", 0x40595e94u},
    {131, "Error::NotFoundOAuthProvider", 0x0dbb1d75u},
    {132, "Error::NotFoundOrganization", 0x58a14761u},
    {133, "Error::NotFoundOrganizationCategory", 0xfae91266u},
    {134, "Error::NotFoundOrganizationType", 0x9534ccd0u},
    {135, "Error::NotFoundSsoId", 0xd716436cu},
    {136, "Error::NotFoundSubscriptionPlan", 0x16ae7f70u},
    {137, "Error::NotFoundToken", 0x3bd76677u},
    {138, "Error::NotFoundUser", 0xaa34e794u},
    {139, "Error::NotFoundUsername", 0x76628584u},
    {140, "Error::NotFoundWebPage", 0x5ae3f5fbu},
    {141, "Error::NotSupportedError", 0x1f4c704eu},
    {142, "Error::PaymentRequired", 0xebaddfe9u},
    {143, "Error::SeeOtherFileMigrate", 0x3b4a93f8u},
    {144, "Error::SeeOtherNetworkMigrate", 0x3ac53f04u},
    {145, "Error::SeeOtherUserMigrate", 0x51a9f7e1u},
    {146, "Error::ServiceUnavailable", 0xc9c972c8u},
    {147, "Error::UnauthorizedAccount", 0x15a3cfc4u},
    {148, "Error::UnauthorizedByOauth", 0x301ebfb6u},
    {149, "Error::UnauthorizedUser", 0x54049d6cu},
    {150, "Error::UnsupportedLayer", 0xdf615e35u},
};

// An error object of any constructor id.
class FakeError : public tl::core::CVLModel
{
public:
    // Takes the id at run time, so one class can stand in for an object of every error in the
    // table, and for one that is no error at all.
    explicit FakeError(quint32 id)
        : m_id(id)
    {}
    // The object carries nothing but this id, so it is all an Error can go by when it works out
    // its code.
    quint32 typeId() const override { return m_id; }

private:
    quint32 m_id;
};

} // namespace

class TestErrorRegistry : public QObject
{
    Q_OBJECT

private slots:
    void codesAndNames_data();
    void codesAndNames();
    void unknownCodes_data();
    void unknownCodes();
    void unknownObjectKeepsIt();
    void localErrorHasNoObject();
    void retryable_data();
    void retryable();
    void tablesAreWhole();
};

// Makes one row for each entry of the known table. The row is tagged with the error's name, so a
// failure report says at once which entry is off.
void TestErrorRegistry::codesAndNames_data()
{
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("id");
    for (const KnownError& known : Known) {
        QTest::newRow(known.name) << known.code << QString::fromLatin1(known.name) << known.id;
    }
}

// Follows one error in both directions. Code 34, for example, must give the name in its row, and
// the id in the same row must lead back to 34, both by a direct look-up and through an Error made
// from an object with that id.
void TestErrorRegistry::codesAndNames()
{
    QFETCH(qint32, code);
    QFETCH(QString, name);
    QFETCH(quint32, id);
    QCOMPARE(errorNameForCode(code), name);
    QCOMPARE(Error(code).toString(), name);
    // The local codes 0 to 3 have no constructor id, so for them only the way from code to name
    // can be checked.
    if (id != 0) {
        QCOMPARE(errorCodeForTypeId(id), code);
        const auto object = tl::Ptr<FakeError>::create(id);
        const Error error(object);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.toString(), name);
        // Compares addresses, not contents: the Error must hold on to the very object it was
        // given, so that callers can still read the details of the failure from it.
        QCOMPARE(error.object().data(), object.data());
    }
}

void TestErrorRegistry::unknownCodes_data()
{
    QTest::addColumn<qint32>("code");
    // The last named code is 150, so 151 is the first one beyond the table. A new error at the end
    // of the table takes this number, and the row must then move on with it.
    QTest::newRow("past the last") << 151;
    QTest::newRow("negative") << -1;
}

void TestErrorRegistry::unknownCodes()
{
    QFETCH(qint32, code);
    // A code without an entry gets the name of code 0 instead of an empty text, so a log line
    // still has something to print.
    QCOMPARE(errorNameForCode(code), QStringLiteral("Error::Unknown"));
}

// An object whose id is not in the table becomes the unknown error with code 0, yet the object
// stays reachable through the Error.
void TestErrorRegistry::unknownObjectKeepsIt()
{
    // The id of a result constructor, not of an error.
    const auto object = tl::Ptr<FakeError>::create(0xad6d32f3);
    const Error error(object);
    QCOMPARE(error.code(), 0);
    QCOMPARE(error.toString(), QStringLiteral("Error::Unknown"));
    QCOMPARE(error.object().data(), object.data());
    // The direct look-up has the same fallback: 0 means that the id is not known, and no server
    // error may therefore use code 0.
    QCOMPARE(errorCodeForTypeId(0xad6d32f3), 0);
}

// An Error made from a bare code, as for failures that arise in the program itself, has a null
// object. Code that reads the object must check for that first.
void TestErrorRegistry::localErrorHasNoObject()
{
    const Error error(3);
    QCOMPARE(error.code(), 3);
    QVERIFY(error.object().isNull());
    QCOMPARE(error.toString(), QStringLiteral("Error::RpcCallFailed"));
}

// The rows pair codes that may be tried again with close neighbours that may not: 1 and 2 against
// 0 and 3, and 34 against 35. A rule written as a range that is one too wide or too narrow would
// fail on one of them. Code 150 stands for the end of the table.
void TestErrorRegistry::retryable_data()
{
    QTest::addColumn<qint32>("code");
    QTest::addColumn<bool>("retryable");
    QTest::newRow("unknown") << 0 << false;
    QTest::newRow("request timeout") << 1 << true;
    QTest::newRow("session cleanup") << 2 << true;
    QTest::newRow("rpc call failed") << 3 << false;
    QTest::newRow("flood wait") << 34 << true;
    QTest::newRow("image format") << 35 << false;
    QTest::newRow("unsupported layer") << 150 << false;
}

void TestErrorRegistry::retryable()
{
    QFETCH(qint32, code);
    QFETCH(bool, retryable);
    // The Error is built from the code alone, so the answer must not depend on an object being
    // there.
    QCOMPARE(Error(code).isRetryable(), retryable);
}

// Every server error once, every code named without gaps, no server error on a local code.
void TestErrorRegistry::tablesAreWhole()
{
    const QMap<quint32, qint32>& codes = errorCodesByTypeId();
    // The server errors run from 4 to 150, which makes 150 - 4 + 1 = 147 ids. This number, the
    // bounds below and the known table have to change together when an error is added.
    QCOMPARE(codes.size(), 147);
    // Iterating the map yields its values, here the codes, and the set drops repeated ones. The
    // same size as before therefore means that no two ids lead to the same code.
    QCOMPARE(QSet<qint32>(codes.cbegin(), codes.cend()).size(), 147);
    for (const qint32 code : codes) {
        // With 147 different codes, none above 150 and none below the first server code, no room
        // is left for a gap or for a clash with the codes 0 to 3.
        QVERIFY(code >= FirstServerErrorCode && code <= 150);
    }
    const QMap<qint32, QString>& names = errorNamesByCode();
    // Keys of a map are unique, so 151 whole numbers with 0 as the smallest and 150 as the largest
    // must be all the numbers between them. The three checks only prove this together.
    QCOMPARE(names.size(), 151);
    QCOMPARE(names.firstKey(), 0);
    QCOMPARE(names.lastKey(), 150);
    // One shared text for every unknown code.
    QCOMPARE(&errorNameForCode(151), &errorNameForCode(-1));
}

QTEST_APPLESS_MAIN(TestErrorRegistry)
#include "tst_errorregistry.moc"
