/*
 * Runs a UsersSearcher against a loopback directory and checks both ends: the requests the
 * directory logs and the pages, resets and finish the searcher reports through its callbacks. A
 * test starts a search, stops the timer that is holding it back and calls loadMore() to send the
 * request, then waits for the callbacks. One rig serves the whole run, so its users, its request
 * log and the context's model carry over from test to test. Tests that compare requests therefore
 * note the length of the log first and look only at what follows.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvuser.h"
#include "core/errorregistry.h"
#include "search/logcategories.h"
#include "search/userssearcher.h"
#include "searchrig.h"
#include "tests/base/support/schemamessages.h"
#include "tests/support/logcapture.h"
#include "tl/generated/search.h"

#include <QtTest>

using cvd::base::CVUser;
using cvd::search::UsersSearcher;

namespace {

// The refusal that makes the searcher start its retry timer, in the numeric form the directory's
// fail() takes.
qint32 floodWaitCode()
{
    return cvd::errorCodeForTypeId(tl::TL_errorBadRequestFloodWait20::TypeId);
}

// The refusal that ends a search at once, without a retry.
qint32 refusedCode()
{
    return cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId);
}

} // namespace

// The people search of a context against the loopback back end's directory. The searcher's
// timers are ended by hand, so nothing waits for them.
class TestUsersSearcher : public QObject
{
    Q_OBJECT

private:
    SearchRig m_rig;

    // What the owner of a searcher hears.
    struct Owner
    {
        // One entry per page callback. A page without users adds an empty list, so the size counts
        // deliveries and not people.
        QList<QStringList> pages;
        // Runs parallel to pages: both grow in the same callback.
        QList<bool> hasMore;
        // Counts searches that replaced the shown one. Repeating the current text does not add to
        // it.
        int resets = 0;
        int finished = 0;
    };

    // The callbacks hold the owner by reference, so it must outlive the searcher. The tests
    // declare the owner first, which destroys it last. The final false leaves people with an
    // existing chat in the results.
    std::unique_ptr<UsersSearcher> makeSearcher(Owner& owner)
    {
        auto searcher = std::make_unique<UsersSearcher>(
            m_rig.rig.active(),
            [&owner](const QList<const CVUser*>& users, bool hasMore) {
                QStringList names;
                for (const CVUser* user : users) {
                    names.append(user->displayName());
                }
                owner.pages.append(names);
                owner.hasMore.append(hasMore);
            },
            [&owner] { ++owner.resets; }, false);
        searcher->setFinishedCallback([&owner] { ++owner.finished; });
        return searcher;
    }

    // Ends the pause of the search and waits for the page count.
    bool runPause(UsersSearcher& searcher, const Owner& owner, int pages)
    {
        // The timer has to stop first: while it runs, loadMore() sends nothing.
        searcher.debounceTimer().stop();
        searcher.loadMore();
        // The page count is the total since the owner was made, not the number still to come, so a
        // second search on the same owner waits for 2. A timeout gives false.
        return QTest::qWaitFor([&] { return owner.pages.size() >= pages; }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // Seven matches for "ann", with ids 101 to 107, against a page size of five: one full
        // page, then a short one of two. Bob is the only match for "bob".
        for (qint32 i = 1; i <= 7; ++i) {
            m_rig.add({100 + i, QStringLiteral("Ann%1").arg(i), QStringLiteral("Lee"),
                       QStringLiteral("ann%1").arg(i)});
        }
        m_rig.add({200, QStringLiteral("Bob"), QStringLiteral("Stone"), QStringLiteral("bobby")});
    }

    void cleanupTestCase() { m_rig.stop(); }

    void pagesOnDemand()
    {
        Owner owner;
        auto searcher = makeSearcher(owner);
        const int mark = int(m_rig.directory->events().size());
        searcher->search(QStringLiteral("ann"));
        // The search itself only starts the pause; the request waits for loadMore() after it.
        QVERIFY(searcher->debounceTimer().isActive());
        QCOMPARE(searcher->debounceTimer().interval(), 300);
        QVERIFY(runPause(*searcher, owner, 1));
        QCOMPARE(owner.pages.last(),
                 (QStringList{"Ann1 Lee", "Ann2 Lee", "Ann3 Lee", "Ann4 Lee", "Ann5 Lee"}));
        QCOMPARE(owner.hasMore.last(), true);
        QCOMPARE(searcher->offset(), 5);
        // People found by the search are also entered in the context's model.
        QVERIFY(m_rig.rig.active()->model()->user(101) != nullptr);

        // Only the first page of a search has a pause before it, so this request goes out without
        // touching a timer.
        searcher->loadMore();
        QVERIFY(QTest::qWaitFor([&] { return owner.pages.size() == 2; }, ApiRig::WaitMs));
        QCOMPARE(owner.pages.last(), (QStringList{"Ann6 Lee", "Ann7 Lee"}));
        QCOMPARE(owner.hasMore.last(), false);
        QCOMPARE(owner.finished, 1);
        QVERIFY(searcher->isComplete());

        // On a completed search loadMore() neither sends a request nor reports the finish again.
        // The log entries read as text, offset and limit: "ann 5 5" asks for five people from
        // offset 5.
        searcher->loadMore();
        QCOMPARE(m_rig.events().mid(mark), (QStringList{"ann 0 5", "ann 5 5"}));
        QCOMPARE(owner.finished, 1);
    }

    // What the server is asked for a text as typed; nothing for a text that is empty by then.
    void searchedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("requests");

        QTest::newRow("plain") << "bob" << QStringList{"bob 0 5"};
        QTest::newRow("one at sign dropped") << "@bob" << QStringList{"bob 0 5"};
        // Just one sign is removed, so "@@bob" is sent as "@bob".
        QTest::newRow("only the first at sign") << "@@bob" << QStringList{"@bob 0 5"};
        QTest::newRow("a lone at sign") << "@" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void searchedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, requests);

        Owner owner;
        auto searcher = makeSearcher(owner);
        const int mark = int(m_rig.directory->events().size());
        searcher->search(typed);
        // A text with nothing left to search for starts no pause, and the loadMore() below must
        // then send nothing.
        QCOMPARE(searcher->debounceTimer().isActive(), !requests.isEmpty());
        searcher->debounceTimer().stop();
        searcher->loadMore();
        QCOMPARE(m_rig.events().mid(mark), requests);
        // The reset comes for an empty text too, so the owner can clear what it shows.
        QCOMPARE(owner.resets, 1);
    }

    void typingBurstSendsOneRequest()
    {
        Owner owner;
        auto searcher = makeSearcher(owner);
        const int mark = int(m_rig.directory->events().size());
        // Each text restarts the pause, so the loadMore() right after it is held back and only
        // "bob" reaches the server. Each one still resets the owner, which gives the three resets
        // checked below.
        for (const QString& text : {QStringLiteral("b"), QStringLiteral("bo"), QStringLiteral("bob")}) {
            searcher->search(text);
            searcher->loadMore();
        }
        QVERIFY(runPause(*searcher, owner, 1));
        // The same text again keeps the shown search.
        searcher->search(QStringLiteral("bob"));
        QVERIFY(!searcher->debounceTimer().isActive());
        QCOMPARE(m_rig.events().mid(mark), QStringList{"bob 0 5"});
        QCOMPARE(owner.resets, 3);

        // Lifts the same-text check: "bob" resets the owner a fourth time and is requested again
        // from offset 0.
        searcher->forceNextSearch();
        searcher->search(QStringLiteral("bob"));
        QCOMPARE(owner.resets, 4);
        QVERIFY(runPause(*searcher, owner, 2));
        QCOMPARE(m_rig.events().mid(mark), (QStringList{"bob 0 5", "bob 0 5"}));
    }

    void newTextDropsThePageInFlight()
    {
        Owner owner;
        auto searcher = makeSearcher(owner);
        searcher->search(QStringLiteral("ann"));
        searcher->debounceTimer().stop();
        searcher->loadMore();
        QVERIFY(searcher->hasPendingRequests());
        // The new text drops the pending request at once, before its own pause has ended. If the
        // old answer still came through, the pages would hold Ann's names as well as Bob's.
        searcher->search(QStringLiteral("bob"));
        QVERIFY(!searcher->hasPendingRequests());
        QVERIFY(runPause(*searcher, owner, 1));
        m_rig.events();
        QCOMPARE(owner.pages, QList<QStringList>{QStringList{"Bob Stone"}});
    }

    // A page that delivers nobody still moves the offset; no answer at all ends the search.
    void pageOfSkippedUsers()
    {
        cvd::devserver::UserDirectory& directory = *m_rig.directory;
        auto deleted = tl::Ptr<tl::TL_userDeleted>::create();
        deleted->id = 300;
        deleted->firstName = QStringLiteral("Gone");
        // Both entries match "zed" but neither is a person to show. The page arrives empty, yet
        // the offset becomes 2 because it counts what the server returned.
        directory.add(QStringLiteral("zed gone"), deleted);
        directory.add(QStringLiteral("zed empty"), tl::Ptr<tl::TL_userEmpty>::create());
        Owner owner;
        auto searcher = makeSearcher(owner);
        searcher->search(QStringLiteral("zed"));
        QVERIFY(runPause(*searcher, owner, 1));
        QCOMPARE(owner.pages.last(), QStringList());
        QCOMPARE(searcher->offset(), 2);
        QCOMPARE(owner.finished, 1);
        QVERIFY(m_rig.rig.active()->model()->user(300) == nullptr);

        // A search without matches still calls the page callback, with an empty list. The offset
        // is back at 0 because a new text starts over.
        searcher->search(QStringLiteral("nobody"));
        QVERIFY(runPause(*searcher, owner, 2));
        QCOMPARE(owner.hasMore.last(), false);
        QCOMPARE(searcher->offset(), 0);
    }

    void refusedSearchEndsWithWhatCame()
    {
        Owner owner;
        auto searcher = makeSearcher(owner);
        searcher->search(QStringLiteral("ann"));
        // The first page has to arrive before the refusal is set up, so that the refusal hits the
        // second page, at offset 5.
        QVERIFY(runPause(*searcher, owner, 1));
        LogCapture log;
        m_rig.directory->fail(refusedCode());
        const int mark = int(m_rig.directory->events().size());
        searcher->loadMore();
        QVERIFY(QTest::qWaitFor([&] { return owner.finished == 1; }, ApiRig::WaitMs));
        QVERIFY(log.contains("ERROR", cvd::search::logcat::Users, "TLPSearchUsers Error::BadRequest"));
        QCOMPARE(m_rig.events().mid(mark), QStringList{"failed ann 5 5"});
        // The refusal brings no page and no reset, so the owner keeps the five people it has.
        QCOMPARE(owner.pages.size(), 1);
        QCOMPARE(owner.resets, 1);
        QVERIFY(searcher->isComplete());
    }

    // A flood-wait refusal is asked again only after the server's wait, with the same page, and
    // only so often: past the last retry the search ends as for any other refusal.
    void retriesAreBounded_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("delivered");

        QTest::newRow("one refusal") << 1 << true;
        // The limit counts repeats, not requests: the first request comes on top, so this many
        // refusals still leave one last retry that succeeds.
        QTest::newRow("as many as the retries") << UsersSearcher::MaxRetries << true;
        QTest::newRow("one past the retries") << UsersSearcher::MaxRetries + 1 << false;
    }

    void retriesAreBounded()
    {
        QFETCH(int, failures);
        QFETCH(bool, delivered);

        Owner owner;
        auto searcher = makeSearcher(owner);
        m_rig.directory->fail(floodWaitCode(), failures);
        const int mark = int(m_rig.directory->events().size());
        searcher->search(QStringLiteral("bob"));
        searcher->debounceTimer().stop();
        searcher->loadMore();
        QStringList expected;
        // One pass for each refusal that starts the retry timer. One past the retries, the last
        // refusal starts no timer and is checked after the loop.
        for (int retry = 0; retry < qMin(failures, int(UsersSearcher::MaxRetries)); ++retry) {
            expected.append(QStringLiteral("failed bob 0 5"));
            QVERIFY(QTest::qWaitFor([&] { return searcher->retryTimer().isActive(); }, ApiRig::WaitMs));
            // The wait is at least 20 seconds, which is why the timer is stopped by hand below.
            QVERIFY(searcher->retryTimer().interval() >= 20000);
            // Asking for more during the wait must not get around it: the log stays as it was and
            // the search still counts as unfinished.
            searcher->loadMore();
            QCOMPARE(m_rig.events().mid(mark), expected);
            QVERIFY(searcher->hasMore());
            searcher->retryTimer().stop();
            searcher->loadMore();
        }
        if (delivered) {
            expected.append(QStringLiteral("bob 0 5"));
            QVERIFY(QTest::qWaitFor([&] { return owner.pages.size() == 1; }, ApiRig::WaitMs));
            QCOMPARE(owner.pages.last(), QStringList{"Bob Stone"});
        } else {
            expected.append(QStringLiteral("failed bob 0 5"));
            QVERIFY(QTest::qWaitFor([&] { return owner.finished == 1; }, ApiRig::WaitMs));
            QVERIFY(!searcher->retryTimer().isActive());
            QVERIFY(searcher->isComplete());
            QVERIFY(owner.pages.isEmpty());
        }
        QCOMPARE(m_rig.events().mid(mark), expected);
    }

    // The retries are counted per page: a page that arrives gives the next one all of them.
    void retriesCountAgainAfterAPage()
    {
        Owner owner;
        auto searcher = makeSearcher(owner);
        m_rig.directory->fail(floodWaitCode(), UsersSearcher::MaxRetries);
        searcher->search(QStringLiteral("ann"));
        searcher->debounceTimer().stop();
        // Runs one time more than there are retries: the passes before the last are refused and
        // the last one brings the page. Stopping the timer first also keeps the wait from being
        // satisfied by the previous refusal. On the first pass there is nothing to stop.
        for (int retry = 0; retry <= UsersSearcher::MaxRetries; ++retry) {
            searcher->retryTimer().stop();
            searcher->loadMore();
            QVERIFY(QTest::qWaitFor(
                [&] { return searcher->retryTimer().isActive() || !owner.pages.isEmpty(); }, ApiRig::WaitMs));
        }
        QCOMPARE(owner.pages.size(), 1);
        // Uses up the full number again for the second page. If the count carried over from the
        // first page, the search would end here and the second page would never arrive.
        m_rig.directory->fail(floodWaitCode(), UsersSearcher::MaxRetries);
        for (int retry = 0; retry <= UsersSearcher::MaxRetries; ++retry) {
            searcher->retryTimer().stop();
            searcher->loadMore();
            QVERIFY(
                QTest::qWaitFor([&] { return searcher->retryTimer().isActive() || owner.pages.size() == 2; },
                                ApiRig::WaitMs));
        }
        QCOMPARE(owner.pages.last(), (QStringList{"Ann6 Lee", "Ann7 Lee"}));
        QCOMPARE(owner.finished, 1);
    }

    // With the exclusion asked for, people who already have a chat are left out but counted.
    void excludesExistingChats()
    {
        cvd::base::ContextModel& model = *m_rig.rig.active()->model();
        const CVUser* listed = model.addUser(Person{102, "Ann2", "Lee", "ann2"}.object(), false);
        const CVUser* talked = model.addUser(Person{104, "Ann4", "Lee", "ann4"}.object(), false);
        // Two ways to have a chat: Ann2 is put in the dialogs without a message, while Ann4 gets a
        // history with one message. Either is enough to be left out.
        model.history(listed->peerId(), true)->addToDialogs();
        model.history(talked->peerId(), true)
            ->appendItems(
                {model.addMessage(schemaMessage(1, 104, talked->peerId(), QStringLiteral("hi")), true)});
        QVERIFY(!model.history(talked->peerId(), false)->isEmpty());

        Owner owner;
        auto searcher = std::make_unique<UsersSearcher>(
            m_rig.rig.active(),
            [&owner](const QList<const CVUser*>& users, bool hasMore) {
                QStringList names;
                for (const CVUser* user : users) {
                    names.append(user->displayName());
                }
                owner.pages.append(names);
                owner.hasMore.append(hasMore);
            },
            [] {}, true);
        searcher->search(QStringLiteral("ann"));
        QVERIFY(runPause(*searcher, owner, 1));
        QCOMPARE(owner.pages.last(), (QStringList{"Ann1 Lee", "Ann3 Lee", "Ann5 Lee"}));
        // Three people delivered and two left out make five, so a following page would start after
        // the whole first one.
        QCOMPARE(searcher->offset(), 5);
    }
};

// The searcher needs an event loop but no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUsersSearcher)
#include "tst_userssearcher.moc"
