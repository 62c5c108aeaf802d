/*
 * Drives a ContextImpl against a loopback server with scripted replies, then checks which requests
 * arrived, what the model holds and what was logged or shown. The server rig starts once and is
 * shared by the tests, while init() and cleanup() give each test its own organization and context.
 * A typical test scripts a reply, takes a mark, triggers a load, waits for the request to arrive
 * and calls settle() before it looks at results. The mark must come before the trigger, because
 * requests are counted from it.
 */
#include "base/context/contextimpl.h"
#include "base/context/contextkinds.h"
#include "base/files/datacache.h"
#include "base/objects/businesscategorylist.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledcall.h"
#include "base/updates/updateshandlerbase.h"
#include "core/globalconfig.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "tests/base/api/apirig.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/business.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/users.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace cvd::base;
using cvd::devserver::DevServer;
using wire::le32;
using wire::le64;

namespace {

// The id also names the cache folder, so keepsItsCacheInTheDataFolder spells out cache/9 and has
// to change together with this value.
constexpr qint32 OrganizationId = 9;
constexpr qint32 SelfId = 40;

// Serves both as a record inside a users reply and as a direct addition to the model, for tests
// that start with the own user already known.
tl::Ptr<tl::TLUser> selfUser()
{
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = SelfId;
    self->organizationId = OrganizationId;
    self->firstName = QStringLiteral("Me");
    self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    self->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    self->statusPrivacy = tl::Ptr<tl::TL_userStatusPrivacyForAll>::create();
    return self;
}

// Another user of the organization, as the wire carries it.
tl::Ptr<tl::TLUser> otherUser()
{
    auto user = tl::Ptr<tl::TL_userEmpty>::create();
    user->id = 5;
    user->organizationId = OrganizationId;
    return user;
}

// Keeps the order of the given users. An empty list gives a valid answer with no users, a case
// that loadsTheOwnUser treats differently from a list holding just other users.
tl::Ptr<tl::users::TL_users> usersAnswer(const QList<tl::Ptr<tl::TLUser>>& users)
{
    auto answer = tl::Ptr<tl::users::TL_users>::create();
    for (const auto& user : users) {
        answer->users.append(user);
    }
    return answer;
}

// Builds one category per id, in the given order, named "c" plus the id: {3, 1, 2} gives c3, c1,
// c2.
tl::Ptr<tl::business::TL_businessCategoriesResponse> categories(const QList<qint64>& ids)
{
    auto answer = tl::Ptr<tl::business::TL_businessCategoriesResponse>::create();
    for (qint64 id : ids) {
        auto category = tl::Ptr<tl::business::TL_businessCategory>::create();
        category->id = id;
        category->name = QStringLiteral("c%1").arg(id);
        answer->businessCategories.append(category);
    }
    return answer;
}

// Returns the ids in list order, so comparing the result checks the order and catches leftovers or
// duplicates as well as missing entries.
QList<qint64> categoryIds(ContextModel* model)
{
    QList<qint64> ids;
    for (const auto& category : model->businessCategories().categories()) {
        ids.append(category->id);
    }
    return ids;
}

DevServer::Reply result(tl::Ptr<tl::core::CVLObject> object)
{
    return DevServer::Reply::result(std::move(object));
}

// The code picks how the context is expected to react: in the categories tests 34 leads to a
// delayed retry, while 10 ends the load with an error box.
DevServer::Reply failure(qint32 code)
{
    return DevServer::Reply::error(cvd::devserver::FixtureTable::errorObject(code));
}

// Requests expected to go out once the own user is known, and not before; loadsTheOwnUser expects
// exactly one of each or none at all.
const QList<quint32> SelfDetails{tl::users::TLPGetFullUser::TypeId,
                                 tl::business::TLPGetBusinessProfile::TypeId,
                                 tl::business::TLPGetExtendedUserProfile::TypeId};

} // namespace

// The account's organization context against the loopback back end: its start-up loads, the
// business categories with their retries, the confirmation of received messages.
class TestContextImpl : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, so arrivals from earlier ones are still around; this is why counting
    // starts from a mark.
    ApiRig m_rig;
    QTemporaryDir m_data;
    // Declared before the context, which is built on a raw pointer to it, so that members are also
    // destroyed in the right order.
    std::unique_ptr<CVOrganization> m_organization;
    std::unique_ptr<ContextImpl> m_context;
    std::unique_ptr<cvd::devserver::ScheduledCallStore> m_scheduled;

    ContextModel* model() { return m_context->model(); }

    // Two fences: the answers of what was sent before are handled, and what their handlers sent
    // has reached the server.
    bool settle() { return m_rig.fence() && m_rig.fence(); }

    // Counts the requests of one type that arrived since the mark, whether or not they were
    // answered.
    int count(quint32 typeId, int mark) { return int(m_rig.arrived(typeId, mark).size()); }

    // Finds the timer by its object name among the context's children, so renaming it in the
    // context makes this return null.
    static QTimer* retryTimer(ContextImpl& context)
    {
        return context.findChild<QTimer*>(QStringLiteral("categoriesRetryTimer"));
    }

private slots:
    void initTestCase()
    {
        // Must be set before a context is created, because the organization's cache folder is
        // placed below this path.
        cvd::config::setAppDataPath(m_data.path());
        QVERIFY(m_rig.start());
        // Silenced requests still count as arrived, which is all that loadsTheOwnUser asks of
        // them.
        for (const quint32 typeId : SelfDetails) {
            m_rig.fixtures->silence(typeId);
        }
        m_rig.fixtures->silence(tl::contacts::TLPGetContacts::TypeId);
        m_rig.fixtures->answer(tl::messages::TLPReceiveMessages::TypeId, tl::Ptr<tl::CVL_void>::create());
        // One call agreed before the context starts.
        m_scheduled = std::make_unique<cvd::devserver::ScheduledCallStore>(m_rig.fixtures.get());
        auto agreed = tl::Ptr<tl::calls::scheduled::TL_scheduledCall>::create();
        // Id 30 and user 5 together form the key {User, 5, 30} under which
        // startsWithTheAgreedScheduledCalls looks the call up.
        agreed->id = 30;
        auto peer = tl::Ptr<tl::TL_peerUser>::create();
        peer->userId = 5;
        agreed->peer = peer;
        auto start = tl::Ptr<tl::TL_realDateTime>::create();
        start->timestamp = 1800000000;
        agreed->startAt = start;
        m_scheduled->add(cvd::devserver::ScheduledCallStore::Calls, agreed);
    }

    void cleanupTestCase()
    {
        // The store works on the rig's fixtures through a plain pointer, so it goes before the rig
        // is stopped.
        m_scheduled.reset();
        m_rig.stop();
        cvd::config::setAppDataPath(QString());
    }

    void init()
    {
        m_rig.ui.events.clear();
        m_organization = std::make_unique<CVOrganization>(nullptr, OrganizationId, QStringLiteral("Org"),
                                                          QString(), QString(), QString(), true, nullptr,
                                                          nullptr, nullptr, CVOrganization::Registered);
        m_context = std::make_unique<ContextImpl>(m_organization.get());
        QVERIFY(m_context->initialize());
        // The fixtures outlive each test, so an error or handler scripted for categories by one
        // test is replaced here with an empty list before the next one runs.
        m_rig.fixtures->answer(tl::business::TLPGetBusinessCategories::TypeId, categories({}));
    }

    void cleanup()
    {
        // The context goes first because it was given a raw pointer to the organization.
        m_context.reset();
        m_organization.reset();
    }

    void answersForItsOrganization()
    {
        QCOMPARE(m_context->organizationId(), OrganizationId);
        QCOMPARE(m_context->organizationName(), QStringLiteral("Org"));
        QVERIFY(m_context->profilesEditable());
        QCOMPARE(m_context->organization(), m_organization.get());
        QVERIFY(!m_context->isTemporary());
        QVERIFY(m_context->feature8Enabled());
        // The bookmarks peer is expected after initialize() alone, with no refresh() and no reply
        // from the server.
        QVERIFY(m_context->model()->peer(PeerId(PeerId::Bookmarks, 1)) != nullptr);
    }

    // Each row says whether the own user is in the model beforehand, what TLPGetUsers returns, and
    // whether the SelfDetails requests should follow. An empty "logged" skips the log check, but
    // an empty "boxes" demands that no box appears.
    void loadsTheOwnUser_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QList<DevServer::Reply>>("answer");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("own user already known")
            << true << QList<DevServer::Reply>{} << true << QString() << QStringList();
        // The own user comes second on purpose, so taking the first entry of the answer would fail
        // this row.
        QTest::newRow("own user answered")
            << false << QList<DevServer::Reply>{result(usersAnswer({otherUser(), selfUser()}))} << true
            << QString() << QStringList();
        QTest::newRow("answer without the own user")
            << false << QList<DevServer::Reply>{result(usersAnswer({otherUser()}))} << false << QString()
            << QStringList();
        // An empty list is expected to be logged as an error without bothering the user, whereas
        // the failure row below expects both a log line and a box.
        QTest::newRow("empty answer") << false << QList<DevServer::Reply>{result(usersAnswer({}))} << false
                                      << QStringLiteral("TLPGetUsers(self) not found") << QStringList();
        QTest::newRow("failure") << false << QList<DevServer::Reply>{failure(10)} << false
                                 << QStringLiteral("TLPGetUsers(self) ") + cvd::Error(10).toString()
                                 << QStringList{QStringLiteral("error Failed to get user info.|")};
    }

    void loadsTheOwnUser()
    {
        QFETCH(bool, known);
        QFETCH(QList<DevServer::Reply>, answer);
        QFETCH(bool, details);
        QFETCH(QString, logged);
        QFETCH(QStringList, boxes);
        if (known) {
            model()->addUser(selfUser(), true);
        } else {
            m_rig.fixtures->setReplies(tl::users::TLPGetUsers::TypeId, answer);
        }
        LogCapture log;
        const int mark = m_rig.mark();
        m_context->refresh();
        // Checked straight after refresh(), before waiting for any reply, so resuming the handlers
        // must not depend on the own user being loaded.
        QVERIFY(!m_context->userUpdatesHandler()->isPaused());
        QVERIFY(!m_context->transientUpdatesHandler()->isPaused());
        // The categories request is expected in every row, even when the own user cannot be
        // loaded, which makes it a common point to wait for. settle() then lets the users answer
        // be handled and the detail requests arrive.
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());

        QCOMPARE(count(tl::users::TLPGetUsers::TypeId, mark), known ? 0 : 1);
        QCOMPARE(count(tl::contacts::TLPGetContacts::TypeId, mark), 1);
        if (!known) {
            const auto request = m_rig.arrived(tl::users::TLPGetUsers::TypeId, mark).first();
            QCOMPARE(request.organizationId, OrganizationId);
            // The 16 bytes are the 4-byte type id followed by a 12-byte vector, whose last 4 bytes
            // are its single element.
            QCOMPARE(ApiRig::bytesOf(request, 16),
                     le32(tl::users::TLPGetUsers::TypeId) + wire::vector(1, le32(0x0d248c94)));
        }
        for (const quint32 typeId : SelfDetails) {
            QCOMPARE(count(typeId, mark), details ? 1 : 0);
        }
        QCOMPARE(model()->selfUser() != nullptr, details);
        if (!logged.isEmpty()) {
            QCOMPARE(log.count("ERROR", nullptr, logged), 1);
        }
        QCOMPARE(m_rig.ui.events, boxes);
    }

    void startsWithTheRunningConferenceCalls()
    {
        namespace conf = tl::calls::conference;
        auto chat = tl::Ptr<tl::TL_chatPublic>::create();
        chat->id = 2;
        chat->role = tl::Ptr<tl::TL_roleRegular>::create();
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
        // The chat is put in the model first because the running call names it as its peer, and
        // the call is later looked up by that chat.
        model()->addChat(chat);
        // With the own user known, refresh() sends no TLPGetUsers, so no reply needs scripting for
        // it.
        model()->addUser(selfUser(), true);
        auto call = tl::Ptr<conf::TL_conferenceCall>::create();
        auto peer = tl::Ptr<conf::TL_conferencePeerChat>::create();
        peer->chatId = 2;
        call->peer = peer;
        call->callId = 10;
        auto creator = tl::Ptr<conf::TL_conferenceParticipantId>::create();
        creator->userId = 1;
        call->createdBy = creator;
        call->type = tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create();
        call->service = tl::Ptr<conf::TL_conferenceCallServiceJanus>::create();
        auto running = tl::Ptr<conf::TL_getConferenceCallsResponse>::create();
        running->calls.append(call);
        m_rig.fixtures->answer(conf::TLPGetConferenceCalls::TypeId, running);
        const int mark = m_rig.mark();
        m_context->refresh();
        QVERIFY(m_rig.waitFor(conf::TLPGetConferenceCalls::TypeId, 1, mark));
        QVERIFY(settle());
        // The lookup key is the chat the call runs in, id 2, and not the call id, which is 10.
        const ConferenceCall* registered = model()->conferenceCall(PeerId(PeerId::Chat, 2));
        QVERIFY(registered != nullptr);
        QCOMPARE(registered->callId(), qint64(10));
    }

    void startsWithTheAgreedScheduledCalls()
    {
        const int mark = m_rig.mark();
        m_context->refresh();
        QVERIFY(m_rig.waitFor(tl::calls::scheduled::TLPGetScheduledCalls::TypeId, 1, mark));
        QVERIFY(settle());
        const meetings::ScheduledCall* call = model()->scheduledCall({PeerId::User, 5, 30});
        QVERIFY(call != nullptr);
        // The call was stored in the Calls list, so it must show up as agreed and not as a request
        // awaiting an answer.
        QVERIFY(!call->isPendingRequest());
        // Pending requests are not part of the start-up load; asking for them here would be an
        // extra round trip.
        QCOMPARE(count(tl::calls::scheduled::TLPGetScheduledCallsRequests::TypeId, mark), 0);
    }

    void fillsTheBusinessCategories()
    {
        m_rig.fixtures->answer(tl::business::TLPGetBusinessCategories::TypeId, categories({3, 1, 2}));
        // A leftover entry shows that a load replaces the list instead of adding to it.
        model()->businessCategories().add(99, QStringLiteral("stale"));
        const int mark = m_rig.mark();
        m_context->loadBusinessCategories();
        // No wait comes between the load and this check, so the old entries have to be dropped by
        // the call itself and not by the answer.
        QVERIFY(categoryIds(model()).isEmpty());
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());
        // The server's order is kept; sorting by id would give 1, 2, 3 and fail.
        QCOMPARE(categoryIds(model()), (QList<qint64>{3, 1, 2}));
        QCOMPARE(model()->businessCategories().category(1)->name, QStringLiteral("c1"));
    }

    // The first request may or may not have left when the second load starts; either way only
    // the answer to the last request that went out fills the list.
    void aSecondCategoriesLoadCancelsTheFirst()
    {
        // Held by a shared pointer because the fixtures keep the handler after this test has
        // returned.
        auto answered = std::make_shared<std::atomic<int>>(0);
        // The nth request is answered with category n, so the list tells which answer filled it.
        // If both requests went out, sent is 2 and the list must be {2}; a 1 in it would mean the
        // cancelled load still had an effect.
        m_rig.fixtures->setHandler(
            tl::business::TLPGetBusinessCategories::TypeId,
            [answered](const DevServer::Call&) { return result(categories({++*answered})); });
        const int mark = m_rig.mark();
        m_context->loadBusinessCategories();
        m_context->loadBusinessCategories();
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());
        const int sent = count(tl::business::TLPGetBusinessCategories::TypeId, mark);
        QCOMPARE(categoryIds(model()), QList<qint64>{sent});
    }

    // The session itself resends after a session clean-up; a flood wait reaches the load.
    void categoriesWaitAfterAFloodWait()
    {
        // The replies are used up in order: two waits, then the list, so exactly three requests
        // are needed to reach category 7.
        m_rig.fixtures->setReplies(tl::business::TLPGetBusinessCategories::TypeId,
                                   {failure(34), failure(34), result(categories({7}))});
        QTimer* retry = retryTimer(*m_context);
        QVERIFY(retry != nullptr);
        int mark = m_rig.mark();
        m_context->loadBusinessCategories();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
            QVERIFY(settle());
            // Nothing goes out again before the wait is over.
            QCOMPARE(count(tl::business::TLPGetBusinessCategories::TypeId, mark), 1);
            QVERIFY(retry->isActive());
            QCOMPARE(retry->interval(), 20000);
            // Taken before the timer is fired, so that the resent request is the one counted in
            // the next round.
            mark = m_rig.mark();
            // Stopping the timer keeps the real 20-second timeout from sending a further request,
            // and makes the isActive() check of the next round prove that the second failure
            // started it again.
            retry->stop();
            // Emits the timer's signal by name, which runs the retry as if the 20000 ms had
            // passed.
            QMetaObject::invokeMethod(retry, "timeout");
            QVERIFY(categoryIds(model()).isEmpty());
        }
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());
        QCOMPARE(categoryIds(model()), QList<qint64>{7});
        QVERIFY(!retry->isActive());
        // Waiting and retrying stay silent; a box is expected just for a final error.
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void aFinalCategoriesErrorShowsOneBox()
    {
        m_rig.fixtures->fail(tl::business::TLPGetBusinessCategories::TypeId, 10);
        LogCapture log;
        const int mark = m_rig.mark();
        m_context->loadBusinessCategories();
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());
        QCOMPARE(count(tl::business::TLPGetBusinessCategories::TypeId, mark), 1);
        // An idle timer together with the single request shows that this code is not retried.
        QVERIFY(!retryTimer(*m_context)->isActive());
        QVERIFY(categoryIds(model()).isEmpty());
        QCOMPARE(m_rig.ui.events, QStringList{QStringLiteral("error Failed to load data.|")});
        QCOMPARE(log.count("ERROR", nullptr,
                           QStringLiteral("TLPGetBusinessCategories ") + cvd::Error(10).toString()),
                 1);
    }

    void clearingCancelsTheRetry()
    {
        // Code 34 is used to get the retry timer running, since clear() would have nothing to
        // cancel otherwise.
        m_rig.fixtures->fail(tl::business::TLPGetBusinessCategories::TypeId, 34);
        const int mark = m_rig.mark();
        m_context->loadBusinessCategories();
        QVERIFY(m_rig.waitFor(tl::business::TLPGetBusinessCategories::TypeId, 1, mark));
        QVERIFY(settle());
        QVERIFY(retryTimer(*m_context)->isActive());
        m_context->clear();
        // A timer left running would request categories for a context that has already been
        // cleared.
        QVERIFY(!retryTimer(*m_context)->isActive());
    }

    void confirmsTheLastReceivedMessage()
    {
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = 5;
        user->accessHash = 0x55;
        CVUser* peer = model()->addUser(user, true);
        const int mark = m_rig.mark();
        // Both ids are queued before the wait below. They must merge into one request carrying the
        // last id, 12, because confirming it covers 10 too.
        m_context->queueReceivedMessage(peer, 10);
        m_context->queueReceivedMessage(peer, 12);
        QVERIFY(m_rig.waitFor(tl::messages::TLPReceiveMessages::TypeId, 1, mark));
        QVERIFY(settle());
        const auto sent = m_rig.arrived(tl::messages::TLPReceiveMessages::TypeId, mark);
        QCOMPARE(sent.size(), 1);
        // The 24 bytes are the request type, the peer's constructor, user id 5, the 8-byte access
        // hash and message id 12: 4 + 4 + 4 + 8 + 4.
        QCOMPARE(ApiRig::bytesOf(sent.first(), 24), le32(tl::messages::TLPReceiveMessages::TypeId) +
                                                        le32(0x65ddcb5d) + le32(5) + le64(0x55) + le32(12));
    }

    // The cache of the organization lives in the data folder; its index outlives the context.
    void keepsItsCacheInTheDataFolder()
    {
        const QString root = QDir(m_data.path()).filePath(QStringLiteral("cache/9"));
        QCOMPARE(m_context->dataCache()->root(), root);
        m_context->dataCache()->setDocumentPath(-3, QStringLiteral("/home/me/report.pdf"));
        // The index has to be on disk before the second context below is initialized, as that one
        // learns the path from files.db alone.
        m_context->saveDataCache();
        QVERIFY(QFileInfo(root + QStringLiteral("/files.db")).isFile());

        // A second context for the same organization resolves to the same folder, which stands in
        // for a restart while m_context still exists.
        ContextImpl next(m_organization.get());
        QVERIFY(next.initialize());
        QCOMPARE(next.dataCache()->documentPath(-3), QStringLiteral("/home/me/report.pdf"));
        // Removes the whole cache folder and not just the index, so the entry made here does not
        // reach later tests.
        next.cleanupDataCache();
        QVERIFY(!QFileInfo::exists(root));
    }

    // A cache that cannot be made fails the initialisation, but the registry is prepared anyway.
    void goesOnWithoutItsCache()
    {
        const LogCapture log;
        // An ordinary file takes the place of the data folder; since no directory can be created
        // below a file, making the cache root has to fail.
        QFile blocker(QDir(m_data.path()).filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cvd::config::setAppDataPath(blocker.fileName());
        ContextImpl context(m_organization.get());
        const bool initialized = context.initialize();
        // Restored before the first check on the result, because a failing QVERIFY returns from
        // the function at once and would leave the later tests with the unusable path.
        cvd::config::setAppDataPath(m_data.path());
        QVERIFY(!initialized);
        QVERIFY(log.contains("ERROR", "datacache",
                             QStringLiteral("initialize() failed to create organization cache root")));
        QVERIFY(context.model()->peer(PeerId(PeerId::Bookmarks, 1)) != nullptr);
        // Without its folder the cache reports a failed store and gives back empty data, so
        // callers can go on as if nothing were cached.
        QVERIFY(!context.dataCache()->putAudio(1, "voice"));
        QVERIFY(context.dataCache()->getAudio(1).isEmpty());
    }
};

// Supplies main() and runs the private slots as tests. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestContextImpl)
#include "tst_contextimpl.moc"
