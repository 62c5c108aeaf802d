/*
 * Tests how the sender turns a request into an entry in a session's queue, and how that request
 * ends. Requests that belong to an organization must go out wrapped with its id and token, taken
 * from a context; without one they fail at once. The other tests follow the handle that send()
 * returns through refusal, cancelling, replacement and delivery, and compare it with the sender's
 * pending list and the queue. Callbacks write to a shared event list, so an unwanted call shows up
 * there as well.
 */
#include "net/request.h"
#include "rpc/logcategories.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsender.h"
#include "rpc/rpcsenderactivecontext.h"
#include "rpc/rpcsenderincontext.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::AsyncOp;
using cvd::rpc::RpcCallbackEx;
using cvd::rpc::RpcSender;
using tl::core::CVLRequest;
using tl::core::TLstream;

namespace {

// Supplies the context through the override, so send() is called without a context argument. The
// pointer is only stored, and the caller keeps ownership.
class ContextSender : public cvd::rpc::RpcSenderInContext
{
public:
    explicit ContextSender(cvd::IOrganizationContext* context)
        : m_context(context)
    {}
    cvd::IOrganizationContext* context() const override { return m_context; }

private:
    cvd::IOrganizationContext* m_context;
};

// No test here moves the clock, so requests with these options end by an answer, a refusal or a
// cancel, not by a timeout.
const cvd::rpc::RpcSendOptions Options{5000, 3};

// Stands for requests that need no organization; statusRequest() below is the counterpart that
// fails without one.
tl::Ptr<CVLRequest> configRequest()
{
    return tl::Ptr<tl::config::TLPGetConfig>::create();
}

tl::Ptr<CVLRequest> statusRequest()
{
    return tl::Ptr<tl::account::TLPUpdateStatus>::create(true);
}

// The body the session will encrypt: the object in its boxed wire form.
QString bodyOf(const QSharedPointer<cvd::net::Request>& request)
{
    // Gives the request a message id before its plaintext is taken. The substring leaves out the
    // first 8 units, so that what remains can be compared directly with wireOf().
    request->setMessageId(4, 0, 0);
    return request->plaintext().subStream(8, request->hashedLength() / 4).hexDump(false);
}

// Uses the same dump format as bodyOf(), so the two strings can be compared or joined.
QString wireOf(const tl::core::CVLObject& object)
{
    TLstream stream;
    object.toStream(stream);
    return stream.hexDump(false);
}

} // namespace

Q_DECLARE_METATYPE(tl::Ptr<CVLRequest>)

class TestRpcSender : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wrapsOrganizationRequests_data();
    void wrapsOrganizationRequests();
    void refusesAnOrganizationRequestWithoutContext();
    void refusesWhileClosing();
    void sendsNothingWhileStopped();
    void followsTheActiveContext();
    void cancelsOnDestruction_data();
    void cancelsOnDestruction();
    void replacesAHandle();
    void deliversOnce();
    void keepsNoCallbackless();

private:
    TestEnvironment* m_environment = nullptr;
    TestNetworkService* m_service = nullptr;
    // Filled by the callbacks and cleared in init(), because one test object serves all test
    // functions and data rows.
    QStringList m_events;

    // The name tells several callbacks of one test apart: the default gives "void result" or "void
    // " with the error's name.
    QSharedPointer<cvd::rpc::RpcAbstractCallback> voidCallback(const QString& name = QStringLiteral("void"))
    {
        return RpcCallbackEx<tl::CVLVoid>::create(
            [this, name](const tl::CVLVoid&) { m_events.append(name + " result"); },
            [this, name](const cvd::Error& error) { m_events.append(name + " " + error.toString()); });
    }
};

void TestRpcSender::init()
{
    m_environment = new TestEnvironment;
    m_service = new TestNetworkService;
    m_events.clear();
}

void TestRpcSender::cleanup()
{
    // The senders are local to the test functions, so they are already gone when the service and
    // its sessions are deleted.
    delete m_service;
    delete m_environment;
}

void TestRpcSender::wrapsOrganizationRequests_data()
{
    QTest::addColumn<tl::Ptr<CVLRequest>>("request");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("plain request, no context") << configRequest() << false << QString() << false;
    // A context alone does not cause wrapping; the kind of request decides.
    QTest::newRow("plain request, in a context") << configRequest() << true << QStringLiteral("t") << false;
    // The accented letter takes two bytes in UTF-8, so a token written in another encoding would
    // not match.
    QTest::newRow("organization request")
        << statusRequest() << true << QStringLiteral("token-\u00e9") << true;
    // An empty token is still a token: the request is wrapped and carries an empty string.
    QTest::newRow("organization request, empty token") << statusRequest() << true << QString() << true;
    // The cast is needed because a row value must have exactly the type declared for its column,
    // not that of a derived pointer.
    QTest::newRow("any-auth organization request")
        << tl::Ptr<CVLRequest>(tl::Ptr<tl::calls::conference::TLPGetConferenceCalls>::create()) << true
        << QStringLiteral("a") << true;
    const auto parameters =
        tl::Ptr<tl::calls::conference::TL_inputJoinConferenceCallParametersJanus>::create();
    parameters->offerAudio = tl::Ptr<tl::calls::conference::TL_inputOfferEmpty>::create();
    QTest::newRow("temp-auth organization request")
        << tl::Ptr<CVLRequest>(tl::Ptr<tl::calls::scheduled::meeting::TLPJoinMeetingCallByToken>::create(
               QStringLiteral("x"), QStringLiteral("y"), parameters))
        << true << QStringLiteral("b") << true;
}

void TestRpcSender::wrapsOrganizationRequests()
{
    QFETCH(tl::Ptr<CVLRequest>, request);
    QFETCH(bool, withContext);
    QFETCH(QString, token);
    QFETCH(bool, wrapped);

    // Declared ahead of the sender and so destroyed after it.
    FixedOrganization context(42, token);
    RpcSender sender;
    const AsyncOp op = sender.send(request, voidCallback(), Options, 0, withContext ? &context : nullptr);
    QVERIFY(!op.isNull());
    QVERIFY(!op.isFinished());
    QVERIFY(sender.hasPendingRequests());
    // Sending only queues the request; no handler may run before an answer or an error arrives.
    QVERIFY(m_events.isEmpty());

    const QList<QSharedPointer<cvd::net::Request>> queued = queuedRequests(m_service->session(0));
    QCOMPARE(queued.size(), 1);
    if (!wrapped) {
        // Compares pointers: the queue holds the very object that was passed in, not a copy.
        QCOMPARE(queued.first()->object(), request.staticCast<tl::core::CVLObject>());
        QCOMPARE(bodyOf(queued.first()), wireOf(*request));
        return;
    }
    const auto wrapper = queued.first()->object().dynamicCast<tl::TL_invokeInOrganization>();
    QVERIFY(wrapper);
    QCOMPARE(wrapper->organizationId.value, 42);
    QCOMPARE(wrapper->organizationToken.toByteArray(), token.toUtf8());
    QCOMPARE(wrapper->query.staticCast<CVLRequest>(), request);
    TLstream expected;
    // The wrapper writes its type id, the organization id and the token, and the request's own
    // bytes follow directly. That is why the two dumps can simply be joined below.
    expected << qint32(0x99ed7f32) << qint32(42) << token.toUtf8();
    QCOMPARE(bodyOf(queued.first()), expected.hexDump(false) + wireOf(*request));
}

void TestRpcSender::refusesAnOrganizationRequestWithoutContext()
{
    LogCapture log;
    RpcSender sender;
    // Set only after send() returns, so the handler can prove that it runs inside the call.
    // Callers have to expect the error before they hold the handle.
    bool returned = false;
    const auto callback = RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {},
                                                             [&](const cvd::Error& error) {
                                                                 QVERIFY(!returned);
                                                                 m_events.append(error.toString());
                                                             });
    const AsyncOp op = sender.send(statusRequest(), callback, Options, 0, nullptr);
    returned = true;

    QCOMPARE(m_events, QStringList{QStringLiteral("Error::RpcCallFailed")});
    QCOMPARE(
        log.count("CRITICAL", cvd::logcat::Rpc, QStringLiteral("unable to send request with null context")),
        1);
    // The handle is not null but already finished, unlike in the stopped case below, where none is
    // given.
    QVERIFY(!op.isNull());
    QVERIFY(op.isFinished());
    QVERIFY(!sender.hasPendingRequests());
    QVERIFY(queuedRequests(m_service->session(0)).isEmpty());
}

void TestRpcSender::refusesWhileClosing()
{
    cvd::net::Session* session = m_service->session(0);
    // The session has to be started first, so that destroy() leaves it in the Closing state
    // instead of one where it never ran.
    session->start();
    session->destroy();
    QCOMPARE(session->state(), int(cvd::net::Session::Closing));
    RpcSender sender;
    const AsyncOp op = sender.send(configRequest(), voidCallback(), Options, 0, nullptr);
    // The error has arrived by the time send() returns, as with a missing context.
    QCOMPARE(m_events, QStringList{QStringLiteral("void Error::RpcCallFailed")});
    QVERIFY(op.isFinished());
    QVERIFY(!sender.hasPendingRequests());
}

void TestRpcSender::sendsNothingWhileStopped()
{
    m_service->currentState = cvd::NetworkService::Stopped;
    RpcSender sender;
    // A null handle is the only sign that nothing was sent: the callback is not told, neither with
    // a stopped service nor with none registered.
    QVERIFY(sender.send(configRequest(), voidCallback(), Options, 0, nullptr).isNull());
    cvd::rpc::setRpcService(nullptr);
    QVERIFY(sender.send(configRequest(), voidCallback(), Options, 0, nullptr).isNull());
    QVERIFY(m_events.isEmpty());
    QVERIFY(!sender.hasPendingRequests());
    QVERIFY(queuedRequests(m_service->session(0)).isEmpty());
}

void TestRpcSender::followsTheActiveContext()
{
    cvd::rpc::RpcSenderActiveContext sender;
    // The context is looked up when asked for. The same sender therefore fails now and succeeds
    // below, once the environment has one.
    QCOMPARE(sender.context(), nullptr);
    sender.send(statusRequest(), voidCallback(), Options, 0);
    QCOMPARE(m_events, QStringList{QStringLiteral("void Error::RpcCallFailed")});

    FixedOrganization context(7, QStringLiteral("seven"));
    m_environment->context = &context;
    QCOMPARE(sender.context(), &context);
    // The returned handle is dropped, yet the request stays in the queue: destroying a handle does
    // not cancel, whereas assigning over it does, as replacesAHandle() shows.
    sender.send(statusRequest(), voidCallback(), Options, 0);
    const auto wrapper =
        queuedRequests(m_service->session(0)).first()->object().dynamicCast<tl::TL_invokeInOrganization>();
    QVERIFY(wrapper);
    QCOMPARE(wrapper->organizationId.value, 7);
}

void TestRpcSender::cancelsOnDestruction_data()
{
    QTest::addColumn<bool>("sent");

    QTest::newRow("queued") << false;
    QTest::newRow("sent") << true;
}

void TestRpcSender::cancelsOnDestruction()
{
    QFETCH(bool, sent);

    cvd::net::Session* main = m_service->session(0);
    // The last argument of send() picks the session, so one sender has requests in two of them and
    // must clear up both.
    cvd::net::Session* upload = m_service->session(10);
    ConnectionSide mainConnection(*main);
    ConnectionSide uploadConnection(*upload);
    AsyncOp first;
    AsyncOp second;
    {
        // A null context is enough, as config requests go out without one. The inner block ends
        // the sender's life while the handles and sessions live on.
        ContextSender sender(nullptr);
        first = sender.send(configRequest(), voidCallback(QStringLiteral("first")), Options, 0);
        second = sender.send(configRequest(), voidCallback(QStringLiteral("second")), Options, 10);
        if (sent) {
            mainConnection.sendQueued();
            uploadConnection.sendQueued();
        }
    }
    // The handles outlive the sender and must report the end of their requests without it.
    QVERIFY(first.isFinished());
    QVERIFY(second.isFinished());
    // With the sender gone, there is nothing left to withdraw; the call just empties the handle.
    first.cancel();
    QVERIFY(first.isNull());
    for (cvd::net::Session* session : {main, upload}) {
        QVERIFY(session->data().sentRequests.isEmpty());
        const QList<QSharedPointer<cvd::net::Request>> queued = queuedRequests(session);
        // A sent request is dropped on the server; a queued one just leaves the queue.
        QCOMPARE(queued.size(), sent ? 1 : 0);
        if (sent) {
            // The entry left in the queue is the message that asks the server to drop the answer,
            // not the old request put back.
            QCOMPARE(queued.first()->object()->typeId(), tl::MTPRpcDropAnswer::TypeId);
            QCOMPARE(session->data().droppedRequests.size(), 1);
        }
        session->stop();
    }
    // Checked after the sessions have stopped, so neither the cancelling nor the stop may reach a
    // handler.
    QVERIFY(m_events.isEmpty());
}

void TestRpcSender::replacesAHandle()
{
    RpcSender sender;
    AsyncOp current =
        sender.send(configRequest(), voidCallback(QStringLiteral("first")), Options, 0, nullptr);
    // The id is remembered because the queue's size is 1 both before and after the replacement;
    // only a different key proves that the old request went.
    const qint64 firstId = m_service->session(0)->data().queuedRequests.firstKey();
    // The new request is queued first, then the assignment cancels the one the handle stood for.
    current = sender.send(configRequest(), voidCallback(QStringLiteral("second")), Options, 0, nullptr);

    const QList<qint64> queued = m_service->session(0)->data().queuedRequests.keys();
    QCOMPARE(queued.size(), 1);
    QVERIFY(queued.first() != firstId);
    QVERIFY(!current.isFinished());
    QVERIFY(sender.hasPendingRequests());
    // Assigning an empty handle cancels without a successor, and no handler hears of it.
    current = AsyncOp();
    QVERIFY(!sender.hasPendingRequests());
    QVERIFY(m_service->session(0)->data().queuedRequests.isEmpty());
    QVERIFY(m_events.isEmpty());
}

void TestRpcSender::deliversOnce()
{
    cvd::net::Session* session = m_service->session(0);
    ConnectionSide connection(*session);
    RpcSender sender;
    // Refused for lack of a context. The handle is finished by then, so assigning to it below
    // cancels nothing.
    AsyncOp op = sender.send(statusRequest(), voidCallback(), Options, 0, nullptr);
    QCOMPARE(m_events, QStringList{QStringLiteral("void Error::RpcCallFailed")});
    m_events.clear();

    FixedOrganization context(1, QString());
    op = sender.send(statusRequest(), voidCallback(), Options, 0, &context);
    // Takes the callback away from the session before the request is sent, so that the test alone
    // decides when it is called.
    const QSharedPointer<cvd::net::RequestCallback> callback =
        session->takeCallback(session->data().queuedRequests.firstKey());
    const qint64 msgId = connection.sendQueued().first()->messageId();
    TLstream answer;
    answer << qint32(tl::CVL_void::TypeId);
    QVERIFY(connection.answer(msgId, answer, false));
    // Leaves no general handler that the unclaimed answer could go to.
    session->setGlobalCallback(nullptr);

    // Delivered by hand twice: the handler runs once.
    callback->onResult(answer);
    // Rewound so that the answer could be read again; the second call is then ignored because the
    // callback is done, not because the stream is at its end.
    answer.moveReadCursor(0);
    callback->onResult(answer);
    callback->onError(cvd::Error(1));
    QCOMPARE(m_events, QStringList{QStringLiteral("void result")});
    QVERIFY(!sender.hasPendingRequests());
    QVERIFY(op.isFinished());
    // Cancelling after delivery only clears the handle and adds no event.
    op.cancel();
    QVERIFY(op.isNull());
    // The session no longer holds the callback: the stored answer reaches nobody.
    session->responseReceived();
    QCOMPARE(m_events.size(), 1);
}

// A request without a callback is queued like any other, but the sender does not track it. Its
// handle is finished from the start, so it cannot be used to follow the request.
void TestRpcSender::keepsNoCallbackless()
{
    RpcSender sender;
    const AsyncOp op = sender.send(configRequest(), nullptr, Options, 0, nullptr);
    QVERIFY(!op.isNull());
    QVERIFY(op.isFinished());
    QVERIFY(!sender.hasPendingRequests());
    QCOMPARE(queuedRequests(m_service->session(0)).size(), 1);
}

QTEST_GUILESS_MAIN(TestRpcSender)
#include "tst_rpcsender.moc"
