/*
 * Drives a ContextController against a scripted API rig and checks how it loads contacts, their
 * statuses and pages of conversations. A typical test scripts the replies, takes a mark, calls the
 * controller, then compares or counts the requests that came in after that mark. The rig lives for
 * the whole run, so init() clears the controller and the recorded UI events between tests, while
 * scripted answers carry over until a test replaces them. A load state of 0 means that loading may
 * go on, 1 that it is complete and 2 that it was given up.
 */
#include "base/context/contextcontroller.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/errorregistry.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QtTest>

using namespace cvd::base;
using cvd::devserver::DevServer;
using fixtures::codeOf;
using wire::le32;
using wire::vector;

namespace {

// Fills in the user list alone; the answer's other fields keep their defaults.
tl::Ptr<tl::contacts::TL_contacts> contacts(const QList<qint32>& ids)
{
    auto answer = tl::Ptr<tl::contacts::TL_contacts>::create();
    for (qint32 id : ids) {
        answer->users.append(fixtures::user(id));
    }
    return answer;
}

// Ties a status to its user id, the form in which a statuses answer lists its entries. Inside the
// body the parameter hides the function's own name.
tl::Ptr<tl::TLUserStatusContainer> status(qint32 userId, tl::Ptr<tl::TLUserStatus> status)
{
    auto container = tl::Ptr<tl::TL_userStatusContainer>::create();
    container->userId = userId;
    container->status = status;
    return container;
}

// Gives an object with empty lists rather than a null pointer, so a page that uses it has entities
// that can be read.
tl::Ptr<tl::TL_mentionedUserEntities> noEntities()
{
    return tl::Ptr<tl::TL_mentionedUserEntities>::create();
}

// A page of chats listed by their top-message dates.
template <typename Page> tl::Ptr<Page> page(const QList<QPair<qint32, qint32>>& chatsAndDates)
{
    // Page picks the kind of answer: a TL_conversationsSlice leaves the list open for more, a
    // TL_conversations ends it. An empty input gives a valid page with no conversations.
    auto answer = tl::Ptr<Page>::create();
    for (const auto& [chatId, date] : chatsAndDates) {
        auto peer = tl::Ptr<tl::TL_peerChat>::create();
        peer->chatId = chatId;
        auto conversation = tl::Ptr<tl::conversation::TL_conversation>::create();
        conversation->peer = peer;
        conversation->topMessage = 1;
        // Both dates get the same value, so a test's result does not depend on which of the two is
        // read.
        conversation->topMessageDate = date;
        conversation->displayMessageDate = date;
        conversation->draft = tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
        answer->conversations.append(conversation);
    }
    answer->mentionedUserEntities = noEntities();
    return answer;
}

// Lays out the expected request by hand, so that a test compares raw bytes and not one generated
// object with another. The filters must already be serialized and hold exactly count elements,
// because the count is passed separately.
QByteArray getConversations(qint32 offsetDate, const QByteArray& filters, int count)
{
    return le32(0xa79c1ee2) + le32(quint32(offsetDate)) + le32(30) + vector(count, filters);
}

} // namespace

class TestContextLists : public QObject
{
    Q_OBJECT

private:
    // One rig serves all the tests. A test that scripts its own statuses answer puts an empty one
    // back at its end, since later tests lean on that default.
    ApiRig m_rig;

    ContextController* controller() { return m_rig.active()->controller(); }
    ContextModel* model() { return m_rig.active()->model(); }

    // Waits until index + 1 requests of the type have come in after the mark, then returns bytes
    // of the one at index: index 1 waits for two requests and reads the second. If they do not
    // come in time it returns a readable text, so the caller's comparison fails with that text and
    // at(index) never runs past the list.
    QByteArray sent(quint32 typeId, int mark, qint32 length, int index = 0)
    {
        if (!m_rig.waitFor(typeId, index + 1, mark)) {
            return QByteArray("nothing arrived");
        }
        return ApiRig::bytesOf(m_rig.arrived(typeId, mark).at(index), length);
    }

private slots:
    void initTestCase()
    {
        // When this check fails, Qt Test runs none of the test functions, so no test has to cope
        // with a rig that did not start.
        QVERIFY(m_rig.start());
        // The conversation pages name their chats by id alone, so the model has to know the chats
        // beforehand.
        for (qint32 id : {10, 11, 12, 13}) {
            model()->addChat(fixtures::publicChat(id));
        }
        // The default for tests that do not care about statuses: a finished contacts load goes on
        // to ask for them and needs a reply.
        m_rig.fixtures->answer(tl::contacts::TLPGetStatuses::TypeId, tl::Ptr<tl::TL_usersStatuses>::create());
    }

    void cleanupTestCase() { m_rig.stop(); }

    // Qt Test calls this before each test function and before each data row, so rows of one test
    // do not see each other's load state or events.
    void init()
    {
        controller()->clear();
        m_rig.ui.events.clear();
    }

    // User 101 gets its time from the online expiry (5000), user 102 from its last visit (4000),
    // and user 103, whose status carries no exact time, reads 0. All three must still be reported
    // as changed.
    void loadsContactsOnceThenStatuses()
    {
        auto statuses = tl::Ptr<tl::TL_usersStatuses>::create();
        auto online = tl::Ptr<tl::TL_userStatusOnline>::create();
        online->expires = 5000;
        auto offline = tl::Ptr<tl::TL_userStatusOffline>::create();
        offline->wasOnline = 4000;
        statuses->statuses.append(status(101, online));
        // User 999 is not among the contacts. Its entry must be passed over without stopping the
        // entries after it.
        statuses->statuses.append(status(999, online));
        statuses->statuses.append(status(102, offline));
        statuses->statuses.append(status(103, tl::Ptr<tl::TL_userStatusRecently>::create()));
        m_rig.fixtures->answer(tl::contacts::TLPGetContacts::TypeId, contacts({101, 102, 103}));
        m_rig.fixtures->answer(tl::contacts::TLPGetStatuses::TypeId, statuses);
        PeerChangeRecorder member(m_rig.active());
        const int mark = m_rig.mark();

        controller()->loadContacts();
        // No event is processed between the two calls, so the first request is still unanswered
        // here and the second call must not send another.
        controller()->loadContacts();
        QCOMPARE(sent(tl::contacts::TLPGetContacts::TypeId, mark, 8), le32(0xdf532e53) + le32(0));
        // User 102 is the one to wait for: 103 comes later in the list, but its time stays 0 and
        // would not show that the statuses were applied. The null check is needed while the
        // contacts answer is still on its way.
        QVERIFY(QTest::qWaitFor(
            [&] { return model()->user(102) != nullptr && model()->user(102)->presence().statusTime() != 0; },
            ApiRig::WaitMs));
        // The fence comes before the counts so that a surplus request has had its chance to
        // arrive.
        QVERIFY(m_rig.fence());
        QCOMPARE(controller()->contactsState(), 1);
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).size(), 1);
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetStatuses::TypeId, mark).size(), 1);
        QCOMPARE(model()->user(101)->presence().statusTime(), 5000);
        QCOMPARE(model()->user(102)->presence().statusTime(), 4000);
        QCOMPARE(model()->user(103)->presence().statusTime(), 0);
        // A set, because neither the order of the updates nor a repeated peer matters. The flag is
        // tested as a bit, since one update can carry several changes.
        QSet<CVPeerData*> told;
        for (const auto& [peer, flags] : std::as_const(member.updates)) {
            if ((flags & PeerChange::OnlineStatus) != 0) {
                told.insert(peer);
            }
        }
        QCOMPARE(told, (QSet<CVPeerData*>{model()->user(101), model()->user(102), model()->user(103)}));

        // The contacts are loaded by now, so a third call must leave the count from the same mark
        // at 1.
        controller()->loadContacts();
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).size(), 1);
        m_rig.fixtures->answer(tl::contacts::TLPGetStatuses::TypeId, tl::Ptr<tl::TL_usersStatuses>::create());
    }

    // An answer that carries no contact list still completes the load, and the statuses request
    // has to follow as it does after a full list.
    void contactsNotModifiedStillAsksStatuses()
    {
        m_rig.fixtures->answer(tl::contacts::TLPGetContacts::TypeId,
                               tl::Ptr<tl::contacts::TL_contactsNotModified>::create());
        LogCapture log;
        const int mark = m_rig.mark();
        controller()->loadContacts();
        QVERIFY(m_rig.waitFor(tl::contacts::TLPGetStatuses::TypeId, 1, mark));
        // Read as soon as the statuses request is seen, so the state must have turned to 1 by
        // then.
        QCOMPARE(controller()->contactsState(), 1);
        QCOMPARE(log.count("INFO", "context::controller", "TLPGetContacts: not modified"), 1);
    }

    void contactsFailure_data()
    {
        QTest::addColumn<quint32>("error");
        // The expected number of requests holds twice: after the failure, and again after one more
        // load call.
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("bad request, given up") << tl::TL_errorBadRequest::TypeId << 1 << 2
                                               << QStringList{"error Error during the contacts loading.|"};
    }

    void contactsFailure()
    {
        QFETCH(quint32, error);
        QFETCH(int, requests);
        QFETCH(qint32, state);
        QFETCH(QStringList, events);
        // The second reply would succeed. A controller that tried again would therefore end in
        // state 1 with two requests, where the row expects state 2 after one.
        m_rig.fixtures->setReplies(
            tl::contacts::TLPGetContacts::TypeId,
            {DevServer::Reply::error(cvd::devserver::FixtureTable::errorObject(codeOf(error))),
             DevServer::Reply::result(contacts({}))});
        const int mark = m_rig.mark();
        controller()->loadContacts();
        // Waits for the state and not for the request, which arrives before its error reply has
        // been handled.
        QVERIFY(QTest::qWaitFor([&] { return controller()->contactsState() != 0; }, ApiRig::WaitMs));
        QCOMPARE(controller()->contactsState(), state);
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).size(), requests);
        QCOMPARE(m_rig.ui.events, events);
        controller()->loadContacts();
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).size(), requests);
    }

    // A flood wait holds the failed step back; the time-out and the session clean-up take the
    // same timer, which the test fires in place of the wait.
    void contactsWaitAfterAFloodWait_data()
    {
        // Loading contacts takes two requests in a row; each data row makes a different one of
        // them fail.
        QTest::addColumn<quint32>("failing");
        QTest::newRow("contacts") << tl::contacts::TLPGetContacts::TypeId;
        QTest::newRow("statuses") << tl::contacts::TLPGetStatuses::TypeId;
    }

    // The failing request gets two flood waits and then a good reply, so the loop covers two waits
    // and the checks after it cover the third try.
    void contactsWaitAfterAFloodWait()
    {
        QFETCH(quint32, failing);
        const auto floodWait = [] {
            return DevServer::Reply::error(
                cvd::devserver::FixtureTable::errorObject(codeOf(tl::TL_errorBadRequestFloodWait20::TypeId)));
        };
        // Must come before setReplies(): in the contacts row that call replaces this answer, in
        // the statuses row this answer stays in force.
        m_rig.fixtures->answer(tl::contacts::TLPGetContacts::TypeId, contacts({101}));
        m_rig.fixtures->setReplies(failing,
                                   {floodWait(), floodWait(),
                                    failing == tl::contacts::TLPGetContacts::TypeId
                                        ? DevServer::Reply::result(contacts({101}))
                                        : DevServer::Reply::result(tl::Ptr<tl::TL_usersStatuses>::create())});
        // The timer is looked up by object name among the controller's children, so renaming it or
        // giving it another parent breaks this test.
        auto* retry = controller()->findChild<QTimer*>(QStringLiteral("contactsRetryTimer"));
        QVERIFY(retry != nullptr);
        int mark = m_rig.mark();
        controller()->loadContacts();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_rig.waitFor(failing, 1, mark));
            // A request that has reached the rig may not yet have its reply handled by the
            // controller, hence the fences before the timer is examined.
            QVERIFY(m_rig.fence() && m_rig.fence());
            // Nothing goes out again before the wait is over, not even when asked.
            controller()->loadContacts();
            QVERIFY(m_rig.fence());
            QCOMPARE(m_rig.arrived(failing, mark).size(), 1);
            // A failed statuses request must not fetch the contacts again: in that row the count
            // is 1 in round 0 and 0 in round 1. When contacts is the failing request, both rounds
            // show one.
            QCOMPARE(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).size(),
                     round == 0 || failing == tl::contacts::TLPGetContacts::TypeId ? 1 : 0);
            QVERIFY(retry->isActive());
            // QTimer intervals are in milliseconds, so the wait must lie between 20 and 60
            // seconds.
            QVERIFY(retry->interval() >= 20000);
            QVERIFY(retry->interval() <= 60000);
            // Taken before the timer fires, so that the request sent by the time-out counts for
            // the next round.
            mark = m_rig.mark();
            // Stopping the timer keeps the real time-out from firing as well. It also means that
            // an active timer in the next round was started anew by the controller.
            retry->stop();
            // The signal cannot be emitted from outside QTimer, but it can be invoked by name,
            // which raises it at once.
            QMetaObject::invokeMethod(retry, "timeout");
        }
        QVERIFY(m_rig.waitFor(failing, 1, mark));
        QVERIFY(m_rig.fence() && m_rig.fence());
        QCOMPARE(controller()->contactsState(), 1);
        QCOMPARE(m_rig.arrived(tl::contacts::TLPGetStatuses::TypeId, mark).size(), 1);
        QVERIFY(!retry->isActive());
        // Flood waits are dealt with quietly: the user sees no error for them.
        QVERIFY(m_rig.ui.events.isEmpty());
        m_rig.fixtures->answer(tl::contacts::TLPGetStatuses::TypeId, tl::Ptr<tl::TL_usersStatuses>::create());
    }

    // A retry left running would ask for contacts again on behalf of a context that has already
    // been cleared.
    void clearingCancelsTheContactsRetry()
    {
        m_rig.fixtures->fail(tl::contacts::TLPGetContacts::TypeId,
                             codeOf(tl::TL_errorBadRequestFloodWait20::TypeId));
        auto* retry = controller()->findChild<QTimer*>(QStringLiteral("contactsRetryTimer"));
        const int mark = m_rig.mark();
        controller()->loadContacts();
        QVERIFY(m_rig.waitFor(tl::contacts::TLPGetContacts::TypeId, 1, mark));
        QVERIFY(m_rig.fence() && m_rig.fence());
        QVERIFY(retry->isActive());
        controller()->clear();
        QVERIFY(!retry->isActive());
    }

    // The three calls are made on a temporary context, and none of them may send a request; the
    // fence gives a stray one time to show up.
    void temporaryContextLoadsNothing()
    {
        TestContext temporary(9, true);
        const int mark = m_rig.mark();
        temporary.controller()->loadContacts();
        temporary.controller()->loadConversations(0);
        temporary.controller()->updateStatus(1);
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::contacts::TLPGetContacts::TypeId, mark).isEmpty());
        QVERIFY(m_rig.arrived(tl::conversation::TLPGetConversations::TypeId, mark).isEmpty());
        QVERIFY(m_rig.arrived(tl::account::TLPUpdateStatus::TypeId, mark).isEmpty());
    }

    // With no date known, the first request asks from 0x7fffffff, the largest qint32. The slice
    // brings 900 and 800, so 800 becomes the offset of the second request. The closing answer
    // brings 700 and sets the state to 1, after which a third call sends nothing.
    void pagesConversationsByTheOldestDate()
    {
        const QByteArray channels = le32(0xa7a2a721);
        m_rig.fixtures->setReplies(
            tl::conversation::TLPGetConversations::TypeId,
            {DevServer::Reply::result(page<tl::conversation::TL_conversationsSlice>({{10, 900}, {11, 800}})),
             DevServer::Reply::result(page<tl::conversation::TL_conversations>({{12, 700}}))});
        const int mark = m_rig.mark();
        controller()->loadConversations(1);
        const QByteArray first = getConversations(0x7fffffff, channels, 1);
        QCOMPARE(sent(tl::conversation::TLPGetConversations::TypeId, mark, qint32(first.size())), first);
        QVERIFY(QTest::qWaitFor([&] { return model()->dialogsOldestDate(1) == 800; }, ApiRig::WaitMs));
        // A slice does not end the list: the state must stay 0, or the next page could not be
        // asked for.
        QCOMPARE(controller()->conversationsState(1), 0);
        QVERIFY(m_rig.fence());

        controller()->loadConversations(1);
        const QByteArray second = getConversations(800, channels, 1);
        // The mark is still the one from before the first page, hence index 1.
        QCOMPARE(sent(tl::conversation::TLPGetConversations::TypeId, mark, qint32(second.size()), 1), second);
        QVERIFY(QTest::qWaitFor([&] { return controller()->conversationsState(1) == 1; }, ApiRig::WaitMs));
        QCOMPARE(model()->dialogsOldestDate(1), 700);
        QVERIFY(m_rig.ui.events.isEmpty());

        controller()->loadConversations(1);
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::conversation::TLPGetConversations::TypeId, mark).size(), 2);
    }

    void conversationsStop_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::addColumn<qint32>("state");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("page that moves nothing")
            << false << 2 << QStringList{"error Failed to load conversations.|"};
        QTest::newRow("bad request") << true << 2 << QStringList{"error Failed to load conversations.|"};
    }

    // An empty slice promises more but leaves the oldest date as it was, so the next request would
    // equal this one and paging would never end. The list must stop with an error, as it does
    // after a failed request.
    void conversationsStop()
    {
        QFETCH(bool, failure);
        QFETCH(qint32, state);
        QFETCH(QStringList, events);
        if (failure) {
            m_rig.fixtures->fail(tl::conversation::TLPGetConversations::TypeId,
                                 codeOf(tl::TL_errorBadRequest::TypeId));
        } else {
            m_rig.fixtures->answer(tl::conversation::TLPGetConversations::TypeId,
                                   page<tl::conversation::TL_conversationsSlice>({}));
        }
        LogCapture log;
        controller()->loadConversations(2);
        QVERIFY(QTest::qWaitFor([&] { return controller()->conversationsState(2) != 0; }, ApiRig::WaitMs));
        QCOMPARE(controller()->conversationsState(2), state);
        QCOMPARE(m_rig.ui.events, events);
        // This log line belongs to the page that moved nothing; a failed request must not write it
        // too.
        QCOMPARE(log.count("ERROR", "context::controller",
                           "TLPGetConversations: min top message date has not changed"),
                 failure ? 0 : 1);
        // Clearing takes the list out of the given-up state, so it can be loaded again.
        controller()->clear();
        QCOMPARE(controller()->conversationsState(2), 0);
    }
};

QTEST_MAIN(TestContextLists)
#include "tst_contextlists.moc"
