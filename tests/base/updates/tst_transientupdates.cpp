/*
 * Hands containers directly to the transient updates handler and checks how it orders them by
 * useq. A container one past localSeq is applied at once, one further ahead is held as pending
 * until the missing one comes or onGapTimeout() gives up on it, and an older one is logged and
 * ignored. After a start or a reset localSeq is -1, so 0 is the first number that fits without a
 * gap. The tests call the timeout themselves, so none of them waits in real time.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvuser.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "updatescontext.h"

#include <QtTest>

namespace {

// The log lines of this handler start with this number, as in "<12>".
constexpr qint32 Organization = 12;

// A container of useq with that many empty updates; a short one when count is 0.
tl::Ptr<tl::core::CVLObject> container(qint32 useq, int count)
{
    // A short container still carries one update, so counts 0 and 1 both lead to a single applied
    // update and differ only in the container's type.
    if (count == 0) {
        auto shortContainer = tl::Ptr<tl::updates::TL_transientUpdatesShort>::create();
        shortContainer->organizationId = Organization;
        shortContainer->update = tl::Ptr<tl::updates::TL_transientUpdateEmpty>::create();
        shortContainer->useq = useq;
        return shortContainer;
    }
    auto full = tl::Ptr<tl::updates::TL_transientUpdates>::create();
    full->organizationId = Organization;
    for (int i = 0; i < count; ++i) {
        full->updates.append(tl::Ptr<tl::updates::TL_transientUpdateEmpty>::create());
    }
    // Filled with an empty object, so the container does not reach the handler with a null field.
    full->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    full->useq = useq;
    return full;
}

// Logged once for each empty update that is applied, which makes the number of these lines the
// measure of how many updates got through.
const QString Applied = QStringLiteral("<12> Empty update.");

// A running handler applies the update at once as the first container after a start.
void applyFirst(UpdatesContext& context, const tl::Ptr<tl::updates::TLTransientUpdate>& update)
{
    // With localSeq at -1 after the start, useq 0 is the next number and needs no gap timeout.
    // Starting has to come first, as a paused handler refuses containers.
    auto shortContainer = tl::Ptr<tl::updates::TL_transientUpdatesShort>::create();
    shortContainer->organizationId = Organization;
    shortContainer->update = update;
    shortContainer->useq = 0;
    context.transient()->start();
    context.transient()->handle(shortContainer);
}

// Kinds 0 and 1 carry the value as a time; any other kind gives a status without one, and the
// value is ignored.
tl::Ptr<tl::TLUserStatus> status(int kind, qint32 value)
{
    if (kind == 0) {
        auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
        online->expires = value;
        return online;
    }
    if (kind == 1) {
        auto offline = tl::Ptr<tl::TL_userStatusOffline>::create();
        offline->wasOnline = value;
        return offline;
    }
    return tl::Ptr<tl::TL_userStatusRecently>::create();
}

} // namespace

// The transient stream: ordered by useq, a gap waited on and then skipped, nothing asked for.
class TestTransientUpdates : public QObject
{
    Q_OBJECT

private:
    // The contexts receive its address, so it has to outlive them. As a member it does, since each
    // context is local to a test.
    QStringList m_log;

    // A running handler whose localSeq is 9.
    void startAtNine(UpdatesContext& context)
    {
        // After the start localSeq is -1, so a container of useq 9 leaves a gap and is held. The
        // timeout then skips 0 to 8 and applies it. A failing check returns only from this helper,
        // and the calling test goes on.
        context.transient()->start();
        QVERIFY(context.transient()->handle(container(9, 1)));
        QCOMPARE(context.transient()->localSeq(), -1);
        context.transient()->onGapTimeout();
        QCOMPARE(context.transient()->localSeq(), 9);
    }

private slots:
    void skipsAGapOrFillsIt_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("11 arrives in time") << true;
        QTest::newRow("the wait runs out") << false;
    }

    void skipsAGapOrFillsIt()
    {
        QFETCH(bool, filled);
        UpdatesContext context(Organization, &m_log);
        startAtNine(context);
        cvd::base::TransientUpdatesHandler* handler = context.transient();
        LogCapture log(1);
        // 10 directly follows 9, so its one update is applied at once and the count is 1.
        QVERIFY(handler->handle(container(10, 1)));
        QCOMPARE(handler->localSeq(), 10);
        QCOMPARE(log.count("INFO", "updates::t", Applied), 1);

        // 12 is two past 10, which is the difference logged. Its two updates are held, so the
        // count stays at 1.
        QVERIFY(handler->handle(container(12, 2)));
        QVERIFY(log.contains("INFO", "updates::t", QStringLiteral("<12> tupdates seq difference = 2")));
        QVERIFY(handler->isWaitingOnGap());
        QCOMPARE(log.count("INFO", "updates::t", Applied), 1);
        if (filled) {
            // The short container closes the gap with one update and releases the held two: 1 + 1
            // + 2 = 4.
            QVERIFY(handler->handle(container(11, 0)));
            QCOMPARE(handler->localSeq(), 12);
            QCOMPARE(log.count("INFO", "updates::t", Applied), 4);
            QVERIFY(!handler->isWaitingOnGap());
            return;
        }
        // Without 11 the held container is applied alone: 1 + 2 = 3, and localSeq jumps to 12.
        handler->onGapTimeout();
        QCOMPARE(handler->localSeq(), 12);
        QCOMPARE(log.count("INFO", "updates::t", Applied), 3);
        // Arriving late, 11 is accepted with true but has no effect. Applying it now would break
        // the order, as 12 is already in.
        QVERIFY(handler->handle(container(11, 0)));
        QVERIFY(
            log.contains("INFO", "updates::t", QStringLiteral("<12> tupdates short seq(11) <= lseq(12)")));
        QCOMPARE(log.count("INFO", "updates::t", Applied), 3);
    }

    void startsAfterAResetAtZero()
    {
        UpdatesContext context(Organization, &m_log);
        context.transient()->start();
        // 0 is the one number that follows -1, so nothing waits here, unlike the 9 in
        // startAtNine().
        QVERIFY(context.transient()->handle(container(0, 1)));
        QCOMPARE(context.transient()->localSeq(), 0);
        QVERIFY(!context.transient()->isWaitingOnGap());
    }

    void dropsWhilePausedAndOnPause()
    {
        UpdatesContext context(Organization, &m_log);
        cvd::base::TransientUpdatesHandler* handler = context.transient();
        LogCapture log;
        // A new handler is paused until start(), and it reports the refusal by returning false.
        QVERIFY(!handler->handle(container(0, 1)));
        QVERIFY(log.contains("WARN", "updates::t", QStringLiteral("update skipped because of pause")));
        startAtNine(context);
        // 11 leaves a gap after 9 and is held, which gives the pause something to drop. localSeq
        // stays at 9, the last number really applied.
        QVERIFY(handler->handle(container(11, 1)));
        handler->pause();
        QVERIFY(!handler->isWaitingOnGap());
        QCOMPARE(handler->pendingCount(), 0);
        QCOMPARE(handler->localSeq(), 9);
    }

    void aNewSessionResetsAndKeepsRunning_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("lines");
        // The order matters: the reset logs the old number 9 before clearing it, and the start
        // that follows already sees -1. A paused handler is reset too but not started again.
        QTest::newRow("running") << true << QStringList{"<12> onReset, lseq(9)", "<12> onStart, lseq(-1)"};
        QTest::newRow("paused") << false << QStringList{"<12> onReset, lseq(9)"};
    }

    void aNewSessionResetsAndKeepsRunning()
    {
        QFETCH(bool, running);
        QFETCH(QStringList, lines);
        UpdatesContext context(Organization, &m_log);
        startAtNine(context);
        if (!running) {
            context.transient()->pause();
        }
        // Created after startAtNine(), so the lines of that first start are not among those
        // compared.
        LogCapture log(1);
        context.transient()->onSessionCreated();
        QStringList seen;
        for (const QString& line : log.lines()) {
            // Keeps only what follows the last " - " of a line, so an expected message must not
            // contain that separator itself.
            seen.append(line.section(QStringLiteral(" - "), -1).trimmed());
        }
        QCOMPARE(seen, lines);
        QCOMPARE(context.transient()->isPaused(), !running);
        QCOMPARE(context.transient()->localSeq(), -1);
    }

    void storesAUsersStatusTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("self");
        QTest::addColumn<qint32>("time");
        QTest::newRow("online until") << 0 << false << 100;
        QTest::newRow("offline since") << 1 << false << 50;
        QTest::newRow("another status") << 2 << false << 0;
        QTest::newRow("the own user") << 0 << true << 7;
    }

    void storesAUsersStatusTime()
    {
        QFETCH(int, kind);
        QFETCH(bool, self);
        QFETCH(qint32, time);
        UpdatesContext context(Organization, &m_log);
        auto* user = static_cast<cvd::base::CVUser*>(context.model()->peerOrCreate(cvd::base::PeerId(0, 5)));
        user->setSelf(self);
        // 7 differs from the times the update can bring, so an untouched user can be told from one
        // set to 0. The row for the own user relies on it.
        user->setStatusTime(7);
        auto update = tl::Ptr<tl::updates::TL_transientUpdateUserStatus>::create();
        update->userId = 5;
        update->status = status(kind, kind == 1 ? 50 : 100);
        applyFirst(context, update);
        QCOMPARE(user->presence().statusTime(), time);
    }

    void countsChannelParticipantsOfANewerVersion_data()
    {
        QTest::addColumn<qint32>("version");
        QTest::addColumn<qint32>("count");
        // The channel stands at version 3 with 10 members. Version 4 replaces the count with 30,
        // and an equal version leaves it at 10.
        QTest::newRow("newer") << 4 << 30;
        QTest::newRow("the same version") << 3 << 10;
    }

    void countsChannelParticipantsOfANewerVersion()
    {
        QFETCH(qint32, version);
        QFETCH(qint32, count);
        UpdatesContext context(Organization, &m_log);
        auto* channel =
            static_cast<cvd::base::CVChannel*>(context.model()->peerOrCreate(cvd::base::PeerId(2, 8)));
        channel->setVersion(3);
        channel->setMembersCount(10);
        auto update = tl::Ptr<tl::updates::TL_transientUpdateChannelParticipantsCount>::create();
        update->channelId = 8;
        update->participantsCount = 30;
        update->version = version;
        applyFirst(context, update);
        QCOMPARE(channel->membersCount(), count);
        // Holds for the newer row too: taking the count must not raise the channel's version to 4,
        // or other changes of that version would then look old.
        QCOMPARE(channel->isVersionBelow(4), true);
    }

    void refusesAnUnknownContainer()
    {
        UpdatesContext context(Organization, &m_log);
        startAtNine(context);
        // Held behind the gap after 9, so that the test can show the refused container leaves
        // pending ones alone.
        QVERIFY(context.transient()->handle(container(11, 1)));
        LogCapture log(1);
        // This type belongs to the user stream. It is refused by its type id, before its contents
        // could matter.
        QVERIFY(!context.transient()->handle(tl::Ptr<tl::updates::TL_userUpdatesShort>::create()));
        QVERIFY(log.contains("ERROR", "updates::t",
                             QStringLiteral("<12> handle() unknown type id (0x36bf4c63)")));
        QCOMPARE(context.transient()->pendingCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransientUpdates)
#include "tst_transientupdates.moc"
