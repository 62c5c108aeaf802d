/*
 * Feeds wire user objects of several TL constructors to the model's addUser() and checks the
 * CVUser that results: names, initials, status line, contact and bot predicates, and the input
 * forms sent back out. Each test builds its own ContextFixture, so no user or recorded event
 * carries over between tests. The fixture's member object records added users and queued updates;
 * takeUpdates() empties the update list, so tests call it between steps to isolate what the next
 * step queues. The second argument of addUser() decides whether a user that is already known gets
 * overwritten.
 */
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/peerchangeflags.h"

#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/bot.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"

#include <QTest>

#include <functional>

using namespace cvd::base;
using UserMaker = std::function<tl::Ptr<tl::TLUser>()>;
// Lets a std::function travel through the test table as a column. Rows hold makers rather than
// finished objects, so the wire object is built only when its row runs.
Q_DECLARE_METATYPE(UserMaker)

namespace {

// Fixed clock handed to statusText(), which keeps expected texts exact: a user last online at Now
// - 7200 is two hours ago on every run.
constexpr qint32 Now = 1'000'000;

// Baseline person that tests then adjust. The phone has two plus signs to exercise their removal,
// and the access hash is nonzero so that inputForms() can tell it from a default. The link is a
// concrete TL_link because contactFlags() casts it back to set flags on it.
tl::Ptr<tl::TL_user> plainUser(qint32 id, const QString& first, const QString& last)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = first;
    user->lastName = last;
    user->accessHash = 0x1234;
    user->phone = "+47 +123";
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    user->link = link;
    user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    return user;
}

// Sets no first or last name, so the alias is the only source for a display name. The state object
// decides whether the bot counts as started.
tl::Ptr<tl::TL_userBot> bot(qint32 id, const QString& alias, bool started)
{
    auto user = tl::Ptr<tl::TL_userBot>::create();
    user->id = id;
    user->alias = alias;
    user->info = tl::Ptr<tl::bot::TL_botInfo>::create();
    if (started) {
        user->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
    } else {
        user->state = tl::Ptr<tl::bot::TL_botStateStopped>::create();
    }
    return user;
}

} // namespace

// Qt Test runs the private slots as tests; constructors_data() is not a test itself but supplies
// the rows for constructors().
class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void constructors_data();
    void constructors();
    void knownUserWithoutApply();
    void emptyThenUser();
    void selfUser();
    void contactFlags();
    void onlineRefresh();
    void predicates();
    void inputForms();
    void userInfoOfSelf();
};

// Each row pairs a maker with the expected name, initials, status text and colour. The lambdas are
// wrapped in UserMaker because a streamed value must have exactly the column's type; string
// literals are stored as QString by Qt's own overload.
void TestUsers::constructors_data()
{
    QTest::addColumn<UserMaker>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");

    QTest::newRow("first and last") << UserMaker([] { return plainUser(1, "Ann", "Lee"); }) << "Ann Lee"
                                    << "AL"
                                    << "" << PeerStatusLine::grey();
    QTest::newRow("first only") << UserMaker([] { return plainUser(1, "Ann", ""); }) << "Ann"
                                << "A"
                                << "" << PeerStatusLine::grey();
    // With both names empty the name falls back to the phone: "+47 +123" loses both plus signs but
    // keeps the inner space. Initials do not follow that fallback and become "--".
    QTest::newRow("no names: the phone") << UserMaker([] { return plainUser(1, "", ""); }) << "47 123"
                                         << "--"
                                         << "" << PeerStatusLine::grey();
    // The username wins over the phone as a fallback name, yet the initials stay "--" because
    // first and last name are still empty.
    QTest::newRow("alias before phone") << UserMaker([] {
        auto u = plainUser(1, "", "");
        u->username = "ann";
        return u;
    }) << "ann"
                                        << "--"
                                        << "" << PeerStatusLine::grey();
    // The expiry lies 10 seconds after the clock used by the test, so the user still counts as
    // online.
    QTest::newRow("online") << UserMaker([] {
        auto u = plainUser(1, "Ann", "Lee");
        auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
        online->expires = Now + 10;
        u->status = online;
        return u;
    }) << "Ann Lee"
                            << "AL"
                            << "Online" << PeerStatusLine::green();
    // 7200 seconds before the clock is 7200 / 3600 = 2 hours.
    QTest::newRow("last seen") << UserMaker([] {
        auto u = plainUser(1, "Ann", "Lee");
        auto offline = tl::Ptr<tl::TL_userStatusOffline>::create();
        offline->wasOnline = Now - 7200;
        u->status = offline;
        return u;
    }) << "Ann Lee"
                               << "AL"
                               << "last seen 2 hours ago" << PeerStatusLine::grey();
    // Same online status as above, so only the blocked flag can account for the different text and
    // colour.
    QTest::newRow("blocked beats online") << UserMaker([] {
        auto u = plainUser(1, "Ann", "Lee");
        auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
        online->expires = Now + 10;
        u->status = online;
        u->blocked = true;
        return u;
    }) << "Ann Lee"
                                          << "AL"
                                          << "Blocked" << PeerStatusLine::red();
    // The expected initials are the first letter of the alias followed by B.
    QTest::newRow("bot with alias") << UserMaker([] { return bot(2, "weather", true); }) << "weather"
                                    << "WB"
                                    << "bot" << PeerStatusLine::grey();
    // Without an alias the name becomes a placeholder, but its first letter must not leak into the
    // initials: only B remains.
    QTest::newRow("bot without alias") << UserMaker([] { return bot(2, "", true); }) << "Unknown"
                                       << "B"
                                       << "bot" << PeerStatusLine::grey();
    QTest::newRow("system") << UserMaker([] {
        auto u = tl::Ptr<tl::TL_userSystem>::create();
        u->id = 3;
        u->firstName = "Service";
        return u;
    }) << "Service"
                            << "S"
                            << "service notifications" << PeerStatusLine::grey();
    // This constructor is given nothing but an id, so name, initials and status all come from the
    // "Deleted" placeholder.
    QTest::newRow("empty") << UserMaker([] {
        auto u = tl::Ptr<tl::TL_userEmpty>::create();
        u->id = 4;
        return u;
    }) << "Deleted"
                           << "D"
                           << "Deleted" << PeerStatusLine::red();
    // A deactivated account keeps its own name and shows no status text, unlike the empty one.
    QTest::newRow("deactivated") << UserMaker([] {
        auto u = tl::Ptr<tl::TL_userDeactivated>::create();
        u->id = 5;
        u->firstName = "Old";
        return u;
    }) << "Old"
                                 << "O"
                                 << "" << PeerStatusLine::grey();
    // The blocked flag decides the status here too, while the name stays the one that was sent.
    QTest::newRow("deleted") << UserMaker([] {
        auto u = tl::Ptr<tl::TL_userDeleted>::create();
        u->id = 6;
        u->firstName = "Gone";
        u->blocked = true;
        return u;
    }) << "Gone"
                             << "G"
                             << "Blocked" << PeerStatusLine::red();
}

void TestUsers::constructors()
{
    QFETCH(UserMaker, make);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QFETCH(QString, status);
    QFETCH(QColor, color);
    ContextFixture f;
    // Passing false still fills in the user, because the id is new to this fixture's model.
    CVUser* user = f.model()->addUser(make(), false);
    QVERIFY(user != nullptr);
    QCOMPARE(user->displayName(), name);
    QCOMPARE(user->avatarText(), initials);
    const PeerStatusLine line = user->statusText(Now);
    QCOMPARE(line.text, status);
    QCOMPARE(line.color, color);
    // Creating a user must report one addition and one update carrying the full change; a second
    // entry would mean observers are notified twice.
    QCOMPARE(f.member.added.size(), 1);
    const auto updates = f.member.takeUpdates();
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().second, PeerChange::Full);
}

// For a known id, false leaves the stored data alone and queues nothing, while true overwrites it.
void TestUsers::knownUserWithoutApply()
{
    ContextFixture f;
    f.model()->addUser(plainUser(1, "Ann", "Lee"), false);
    // Drops the update from the creation; otherwise the emptiness check below would fail.
    f.member.takeUpdates();
    CVUser* user = f.model()->addUser(plainUser(1, "Bob", "Lee"), false);
    QCOMPARE(user->firstName(), QStringLiteral("Ann"));
    QVERIFY(f.member.takeUpdates().isEmpty());
    f.model()->addUser(plainUser(1, "Bob", "Lee"), true);
    // Read through the pointer obtained before the forced call, which shows that the existing
    // object is changed in place and pointers to it stay valid.
    QCOMPARE(user->firstName(), QStringLiteral("Bob"));
    QCOMPARE(f.member.takeUpdates().size(), 1);
    // Additions are not cleared by takeUpdates(), so this counts all three calls: only the first
    // one created a user.
    QCOMPARE(f.member.added.size(), 1);
}

void TestUsers::emptyThenUser()
{
    ContextFixture f;
    auto empty = tl::Ptr<tl::TL_userEmpty>::create();
    empty->id = 1;
    CVUser* user = f.model()->addUser(empty, false);
    QVERIFY(user->isEmpty());
    QVERIFY(user->isReadOnly());
    QVERIFY(!user->canCall());
    // Clears the creation update so that the count below covers only the change from empty to
    // full.
    f.member.takeUpdates();
    // An empty user takes a later full object even without apply.
    f.model()->addUser(plainUser(1, "Ann", "Lee"), false);
    QVERIFY(!user->isEmpty());
    QCOMPARE(user->displayName(), QStringLiteral("Ann Lee"));
    QCOMPARE(f.member.takeUpdates().size(), 1);
    // An unforced empty object still applies, and still queues the full change.
    f.model()->addUser(empty, false);
    QVERIFY(user->isEmpty());
    // Going back to empty replaces the stored first name; "Ann" must not survive.
    QCOMPARE(user->firstName(), QStringLiteral("Deleted"));
}

// Adding the signed-in user also changes state outside the CVUser: the model's self user, self id
// and status privacy, and the context's organization token.
void TestUsers::selfUser()
{
    ContextFixture f;
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = 11;
    self->firstName = "Me";
    self->phone = "+1+2";
    self->organizationToken = "token";
    self->statusPrivacy = tl::Ptr<tl::TL_userStatusPrivacyForNobody>::create();
    CVUser* user = f.model()->addUser(self, false);
    QCOMPARE(f.model()->selfUser(), user);
    QCOMPARE(f.model()->selfId(), qint64(11));
    // Status privacy is kept as a number: "for nobody" becomes 2 here, and "for all" becomes 0
    // further down.
    QCOMPARE(f.model()->statusPrivacy(), 2);
    QCOMPARE(f.context.organizationToken(), QStringLiteral("token"));
    // The largest 32-bit time keeps the signed-in user online against any 32-bit clock, although
    // no status was set on the wire object.
    QCOMPARE(user->presence().statusTime(), 0x7FFFFFFF);
    QCOMPARE(user->phone(), QStringLiteral("12"));
    QVERIFY(user->isSelf());
    QVERIFY(user->isReadOnly());
    QVERIFY(!user->canCall());
    QCOMPARE(user->statusText(Now).text, QStringLiteral("Online"));
    const auto* input = user->inputPeer()->asInputPeerUser();
    // The self object was given no access hash, so 0 is expected, and inputUser() must use the
    // dedicated self constructor instead of id and hash.
    QCOMPARE(input->accessHash.value, qint64(0));
    QVERIFY(user->inputUser()->asInputUserSelf());

    auto privacyForAll = tl::Ptr<tl::TL_userSelf>::create();
    privacyForAll->id = 11;
    privacyForAll->statusPrivacy = tl::Ptr<tl::TL_userStatusPrivacyForAll>::create();
    // Id 11 is already known by now, so apply must be true for the new privacy value to be taken
    // over.
    f.model()->addUser(privacyForAll, true);
    QCOMPARE(f.model()->statusPrivacy(), 0);
}

// The two contact kinds exclude each other: once publicContact is set, isContact() is false even
// though myContact is still set.
void TestUsers::contactFlags()
{
    ContextFixture f;
    auto contact = plainUser(1, "Ann", "Lee");
    contact->link.dynamicCast<tl::contacts::TL_link>()->myContact = true;
    CVUser* user = f.model()->addUser(contact, true);
    QVERIFY(user->isContact());
    QVERIFY(user->canShareContact());
    auto publicContact = plainUser(1, "Ann", "Lee");
    auto link = publicContact->link.dynamicCast<tl::contacts::TL_link>();
    link->myContact = true;
    link->publicContact = true;
    f.model()->addUser(publicContact, true);
    QVERIFY(user->isPublicContact());
    QVERIFY(!user->isContact());
}

// While the user is online, the refresh interval is the remaining time plus 1.5 seconds: 3 s left
// gives 3000 + 1500 = 4500 ms, and 0 s left gives 1500 ms.
void TestUsers::onlineRefresh()
{
    ContextFixture f;
    CVUser* user = f.model()->addUser(plainUser(1, "Ann", "Lee"), true);
    user->setStatusTime(Now + 3);
    QCOMPARE(user->statusText(Now).refreshMs, qint64(4500));
    user->setStatusTime(Now);
    QCOMPARE(user->statusText(Now).refreshMs, qint64(1500));
    // A status time far ahead would overflow 32 bits in milliseconds; the interval stays a valid timer value.
    user->setStatusTime(0x7FFFFFFF);
    QCOMPARE(user->statusText(0).refreshMs, qint64(0x7FFFFFFF));
    user->setStatusTime(Now - 100);
    // A status time in the past leaves no remaining time to wait for; 100 seconds after it the
    // expected interval is 15 seconds.
    QCOMPARE(user->statusText(Now).refreshMs, qint64(15000));
}

void TestUsers::predicates()
{
    ContextFixture f;
    CVUser* stopped = f.model()->addUser(bot(2, "weather", false), true);
    QVERIFY(stopped->isBot());
    QVERIFY(stopped->isReadOnly());
    QVERIFY(!stopped->canCall());
    QVERIFY(!stopped->canBeBlocked());
    // Changes the bot info in place, without another addUser(), so isReadOnly() has to read the
    // current started state rather than one remembered at creation.
    stopped->botInfo()->setStarted(true);
    QVERIFY(!stopped->isReadOnly());
    CVUser* person = f.model()->addUser(plainUser(1, "Ann", "Lee"), true);
    QVERIFY(person->canCall());
    QVERIFY(person->canBeBlocked());
    QVERIFY(person->publicLink().isEmpty());
    person->setAlias("ann");
    // An alias is what makes a public link available. Only the tail is compared, which leaves the
    // base address open.
    QVERIFY(person->publicLink().endsWith(QStringLiteral("/7/ann")));
    QCOMPARE(person->participantId(), CallParticipantId::forUser(1));
    // The sender view must lead back to the very same object, not to an equal copy.
    QCOMPARE(person->asSender()->asPeer(), person);
}

// Uses a negative id to check that the sign survives in the peer id and in the wire forms.
void TestUsers::inputForms()
{
    ContextFixture f;
    CVUser* user = f.model()->addUser(plainUser(-5, "Ann", "Lee"), true);
    QCOMPARE(user->peerId(), PeerId(PeerId::User, -5));
    // The local holds on to the returned object while input points into it.
    const auto inputUser = user->inputUser();
    const auto* input = inputUser->asInputUser();
    QCOMPARE(input->userId.value, -5);
    QCOMPARE(input->accessHash.value, qint64(0x1234));
    QCOMPARE(user->tlPeer()->asPeerUser()->userId.value, -5);
    QCOMPARE(user->inputPeer()->asInputPeerUser()->accessHash.value, qint64(0x1234));
}

void TestUsers::userInfoOfSelf()
{
    ContextFixture f;
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = 11;
    self->firstName = "Me";
    CVUser* user = f.model()->addUser(self, true);
    // Real names from the user info take over the display name, but the initials still come from
    // the first name "Me": the result is "M", not "RN".
    user->setUserInfo(CVUserInfo("Real", "Name", 0, QDate(), "", "", "", "", ""));
    QCOMPARE(user->displayName(), QStringLiteral("Real Name"));
    QCOMPARE(user->avatarText(), QStringLiteral("M"));
    QVERIFY(user->userInfo() != nullptr);
    QVERIFY(user->botInfo() == nullptr);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
