/*
 * Checks the small value types behind a user without a model: last-seen wording, presence,
 * availability, user actions, user info and bot info. Most tests convert between a value and its
 * TL object and look at what survives, including input outside the known range. Where a result
 * depends on the current time, the test passes the clock in, so the system time has no influence.
 * Table-driven tests take their rows from the slot with the _data suffix.
 */
#include "base/objects/availabilitystatus.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/userpresence.h"

#include "tests/support/logcapture.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"
#include "tl/generated/users_availability.h"

#include <QTest>

using namespace cvd::base;
namespace av = tl::users::availability;

namespace {

// The metadata goes only into the available type; for an unavailable status the argument is
// ignored.
tl::Ptr<av::TL_availabilityStatus> availability(bool available, const QString& metadata, qint32 expiresAt)
{
    auto status = tl::Ptr<av::TL_availabilityStatus>::create();
    if (available) {
        auto type = tl::Ptr<av::TL_availabilityStatusTypeAvailable>::create();
        type->customMetadata = metadata;
        status->type = type;
    } else {
        status->type = tl::Ptr<av::TL_availabilityStatusTypeUnavailable>::create();
    }
    status->expiresAt = expiresAt;
    return status;
}

// Commands are numbered from 0, so makeBotInfo(3) yields c0 to c2 with descriptions d0 to d2, and
// makeBotInfo(0) leaves the list empty.
tl::Ptr<tl::bot::TL_botInfo> makeBotInfo(int commands)
{
    auto info = tl::Ptr<tl::bot::TL_botInfo>::create();
    info->about = "about";
    for (int i = 0; i < commands; ++i) {
        auto command = tl::Ptr<tl::bot::TL_command>::create();
        command->command = QStringLiteral("c%1").arg(i);
        command->description = QStringLiteral("d%1").arg(i);
        info->supportedCommands.append(command);
    }
    return info;
}

} // namespace

class TestUserValues : public QObject
{
    Q_OBJECT

private slots:
    void lastSeen_data();
    void lastSeen();
    void presence();
    void statusTimes();
    void availabilityFromTL_data();
    void availabilityFromTL();
    void availabilityToTL();
    void userActions();
    void unknownUserAction();
    void userInfoRoundTrip();
    void botInfo();
};

// Rows sit on both sides of each change in wording. The explicit qint64 is required, since a
// streamed value must match its column type exactly.
void TestUserValues::lastSeen_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 s") << qint64(1) << "last seen just now";
    QTest::newRow("59 s") << qint64(59) << "last seen just now";
    QTest::newRow("60 s") << qint64(60) << "last seen 1 minute ago";
    // Units are cut off, not rounded: 119 / 60 gives 1 minute, and one second more gives the
    // plural form.
    QTest::newRow("119 s") << qint64(119) << "last seen 1 minute ago";
    QTest::newRow("120 s") << qint64(120) << "last seen 2 minutes ago";
    QTest::newRow("3600 s") << qint64(3600) << "last seen 1 hour ago";
    QTest::newRow("7200 s") << qint64(7200) << "last seen 2 hours ago";
    // One second short of 2 * 86400 = 172800, so it still counts as a single day.
    QTest::newRow("172799 s") << qint64(172799) << "last seen 1 day ago";
    QTest::newRow("172800 s") << qint64(172800) << "last seen 2 days ago";
    // 30 * 86400 = 2592000 is the last value worded in days; the next second switches to "over a
    // month".
    QTest::newRow("30 days") << qint64(2592000) << "last seen 30 days ago";
    QTest::newRow("30 days and 1 s") << qint64(2592001) << "last seen over a month ago";
    // This value is 2^32, whose low 32 bits are zero. Narrowed to 32 bits it would read as 0
    // seconds, so the count has to stay 64 bits wide.
    QTest::newRow("beyond 32 bits") << qint64(0x100000000LL) << "last seen over a month ago";
}

void TestUserValues::lastSeen()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(lastSeenText(seconds), text);
}

void TestUserValues::presence()
{
    const qint32 now = 1'000'000;
    UserPresence presence;
    // Until a status time is set, the state is Unknown and the text empty, rather than a very old
    // last-seen time.
    QCOMPARE(presence.state(now), UserPresence::Unknown);
    QVERIFY(presence.text(now).isEmpty());
    presence.setStatusTime(now);
    // The boundary belongs to online: a status time equal to the clock is Online, one second
    // earlier is Offline.
    QCOMPARE(presence.state(now), UserPresence::Online);
    QCOMPARE(presence.text(now), QStringLiteral("Online"));
    presence.setStatusTime(now - 1);
    QCOMPARE(presence.state(now), UserPresence::Offline);
    QCOMPARE(presence.text(now), QStringLiteral("last seen just now"));
    // The signed-in user's status time against a clock near the end of the 32-bit range.
    presence.setStatusTime(0x7FFFFFFF);
    QCOMPARE(presence.state(0x7FFFFFFE), UserPresence::Online);
    // The distance is 2147483647 + 2147483647 = 4294967294 seconds. In 32-bit arithmetic that
    // would wrap to -2, so the subtraction must be done in a wider type.
    presence.setStatusTime(-2147483647);
    QCOMPARE(presence.text(0x7FFFFFFF), QStringLiteral("last seen over a month ago"));
}

// An online status yields its expiry and an offline one the time last seen. A status without a
// time, or a default-constructed argument, yields 0.
void TestUserValues::statusTimes()
{
    auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
    online->expires = 50;
    auto offline = tl::Ptr<tl::TL_userStatusOffline>::create();
    offline->wasOnline = 40;
    QCOMPARE(statusTimeOf(online), 50);
    QCOMPARE(statusTimeOf(offline), 40);
    QCOMPARE(statusTimeOf(tl::Ptr<tl::TL_userStatusRecently>::create()), 0);
    QCOMPARE(statusTimeOf({}), 0);
}

// Expected kinds assume the clock value 1000 that availabilityFromTL() passes in.
void TestUserValues::availabilityFromTL_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("metadata");
    QTest::addColumn<qint32>("expiresAt");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("unavailable") << false << "" << 0 << 3 << "Unavailable";
    // The expiry of 10 has already passed at clock 1000, yet the kind is still backup: the
    // metadata decides before the expiry is looked at.
    QTest::newRow("backup") << true << "availableAsBackup" << 10 << 2 << "Available as backup";
    // Both 0 and the largest 32-bit value mean that there is no time limit.
    QTest::newRow("no limit 0") << true << "" << 0 << 0 << "Available";
    QTest::newRow("no limit max") << true << "" << 0x7FFFFFFF << 0 << "Available";
    // 2000 is after 1000, so the limit is still running. The text column stays empty because the
    // test checks only a prefix for this kind.
    QTest::newRow("limit ahead") << true << "" << 2000 << 1 << "";
    // 999 is one second before the clock, so the limit is over and the kind becomes -1.
    QTest::newRow("expired limit") << true << "" << 999 << -1 << "Undefined";
}

void TestUserValues::availabilityFromTL()
{
    QFETCH(bool, available);
    QFETCH(QString, metadata);
    QFETCH(qint32, expiresAt);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const AvailabilityStatus status =
        AvailabilityStatus::fromTL(*availability(available, metadata, expiresAt), 1000);
    QCOMPARE(status.kind(), kind);
    // The expiry is kept exactly as received, even where the kind says there is no limit or the
    // limit has passed.
    QCOMPARE(status.expiresAt(), expiresAt);
    // The rest of this text depends on the expiry time, so only the fixed beginning is compared.
    if (kind == AvailabilityStatus::AvailableUntil) {
        QVERIFY(status.text().startsWith(QStringLiteral("Available till ")));
    } else {
        QCOMPARE(status.text(), text);
    }
}

void TestUserValues::availabilityToTL()
{
    const auto available = AvailabilityStatus(AvailabilityStatus::Available).toTL();
    QVERIFY(available);
    // An unlimited status goes out with the largest 32-bit expiry, one of the two values that are
    // read back as no limit.
    QCOMPARE(available->expiresAt.value, 0x7FFFFFFF);
    QVERIFY(available->type->asAvailabilityStatusTypeAvailable());
    QVERIFY(available->type->customMetadata.toQString().isEmpty());
    const auto backup = AvailabilityStatus(AvailabilityStatus::AvailableAsBackup).toTL();
    QCOMPARE(backup->type->customMetadata.toQString(), QStringLiteral("availableAsBackup"));
    QVERIFY(AvailabilityStatus(AvailabilityStatus::Unavailable)
                .toTL()
                ->type->asAvailabilityStatusTypeUnavailable());
    // An undefined status has no wire form and gives a null pointer, so callers must check before
    // using the result.
    QVERIFY(AvailabilityStatus(AvailabilityStatus::Undefined).toTL().isNull());
    // A kind outside the known values is worded like Undefined.
    QCOMPARE(AvailabilityStatus(7).text(), QStringLiteral("Undefined"));
}

// The position in the list is the action type, so the order of the texts matters. Type 0 is the
// one without text.
void TestUserValues::userActions()
{
    const QStringList texts = {"",
                               "typing",
                               "uploading photo",
                               "uploading document",
                               "uploading audio",
                               "uploading video",
                               "recording audio",
                               "recording video",
                               "sending geolocation"};
    for (int type = 0; type <= 8; ++type) {
        const auto action = CVUserAction(type, 0).toTLaction();
        const CVUserAction back(action, 77);
        QCOMPARE(back.type(), type);
        // The time comes from the receiving constructor; the 0 used when building the outgoing
        // action does not come back.
        QCOMPARE(back.time(), 77);
        QCOMPARE(userActionText(type), texts.at(type));
    }
}

void TestUserValues::unknownUserAction()
{
    // Has to exist before the conversions below, whose log messages it counts.
    LogCapture log;
    // 9 is one past the last known type. It is sent as a cancel action and logged once instead of
    // failing.
    const auto action = CVUserAction(9, 0).toTLaction();
    QCOMPARE(action->typeId(), tl::TL_sendMessageActionCancel::TypeId);
    QCOMPARE(log.count("INFO", nullptr, "CVUserAction::toTLaction() unknown action type"), 1);
    QVERIFY(userActionText(9).isEmpty());
    // A valid TL action that has no matching type is read as type 0, again with one log message.
    const CVUserAction contact(tl::Ptr<tl::TL_sendMessageActionChooseContact>::create(), 1);
    QCOMPARE(contact.type(), 0);
    QCOMPARE(log.count("INFO", nullptr, "CVUserAction::CVUserAction() unknown action type"), 1);
}

void TestUserValues::userInfoRoundTrip()
{
    const CVUserInfo info("Ann", "Lee", CVUserInfo::Female, QDate(1990, 3, 31), "NO", "Org", "Dr", "a@b.c",
                          "hi");
    const auto input = info.toTL();
    QVERIFY(input->gender->asGenderFemale());
    // Sending and receiving use different TL types, so the fields are carried over by hand to
    // close the loop. A field added to CVUserInfo needs a line here as well to be covered.
    tl::TL_userInfo wire;
    wire.realFirstName = input->realFirstName;
    wire.realLastName = input->realLastName;
    wire.gender = input->gender;
    wire.birthday = input->birthday;
    wire.country = input->country;
    wire.email = input->email;
    wire.about = input->about;
    wire.title = input->title;
    wire.organization = input->organization;
    const CVUserInfo back(wire);
    QVERIFY(!(back != info));
    QCOMPARE(back.birthday(), QDate(1990, 3, 31));

    // Gender 9 is not a known value and QDate() is invalid; they must go out as "not specified"
    // and as the empty date instead of arbitrary values.
    const CVUserInfo noBirthday("Ann", "", 9, QDate(), "", "", "", "", "");
    const auto empty = noBirthday.toTL();
    QVERIFY(empty->birthday->asDateTimeEmpty());
    QVERIFY(empty->gender->asGenderNotSpecified());
    QVERIFY(noBirthday != info);
}

void TestUserValues::botInfo()
{
    auto started = tl::Ptr<tl::bot::TL_botStateStarted>::create();
    CVBotInfo info(*makeBotInfo(3), started);
    QVERIFY(info.isStarted());
    QCOMPARE(info.commands().size(), 3);
    QCOMPARE(info.commands().at(2), CVBotInfo::Command("c2", "d2"));
    // update() receives no bot state: it replaces the command list, here with an empty one, and
    // must leave the started flag as it was.
    info.update(*makeBotInfo(0));
    QVERIFY(info.isStarted());
    QVERIFY(info.commands().isEmpty());
    QVERIFY(!CVBotInfo(*makeBotInfo(0), tl::Ptr<tl::bot::TL_botStateStopped>::create()).isStarted());
}

// These tests need only a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestUserValues)
#include "tst_uservalues.moc"
