/*
 * Tests the callback classes of the RPC layer against a real sender and session, with the far end
 * of the connection played by the test. A factory builds each kind of callback around an Owner,
 * the request goes out through the sender, and the session then delivers an answer or a timeout,
 * which the Owner writes down as text. The data tables run the same steps over the different
 * kinds, with and without handlers. Direct calls to the callbacks cover what must be ignored: a
 * second delivery, or one with no request behind it.
 */
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "rpc/rpcglobalcallback.h"
#include "rpc/rpcresultcallback.h"
#include "rpc/rpcresultcallbackwithparam.h"
#include "rpc/rpcresultcallbackwithparamex.h"
#include "rpc/rpcsender.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"

#include <QtTest>

#include <functional>

using cvd::Error;
using cvd::rpc::RpcAbstractCallback;
using tl::core::TLstream;

namespace {

// An owner of member-function handlers that writes down what reaches it.
class Owner
{
public:
    // The recorded strings are what the data tables expect: a plain result gives "result", one
    // with the parameter "p" gives "result p", and errors are written by their name.
    void onResult(const tl::CVLVoid&) { events.append(QStringLiteral("result")); }
    void onError(const Error& error) { events.append(error.toString()); }
    void onResultWith(const tl::CVLVoid&, const QString& param) { events.append("result " + param); }
    void onErrorWith(const Error& error, const QString& param)
    {
        events.append(error.toString() + " " + param);
    }
    void onUpdate(TLstream& stream)
    {
        // The cursor position shows whether the stream arrives at its start, with nothing read
        // from it yet.
        events.append(QStringLiteral("update at %1").arg(stream.readCursor()));
    }

    QStringList events;
};

using Factory = std::function<QSharedPointer<RpcAbstractCallback>(Owner*)>;

// The answer consists of the type id alone, as this constructor has no fields that would follow
// it.
TLstream voidAnswer()
{
    TLstream stream;
    stream << qint32(tl::CVL_void::TypeId);
    return stream;
}

} // namespace

// Needed before the type can serve as a test data column; it has to stand outside any namespace
// and ahead of the first use.
Q_DECLARE_METATYPE(Factory)

class TestRpcCallbacks : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so no session, log or pending request carries over from one
    // row to the next.
    void init();
    void cleanup();

    void deliverResultsAndErrors_data();
    void deliverResultsAndErrors();
    void logUnhandledErrors_data();
    void logUnhandledErrors();
    void takeAResultWithoutHandler();
    void refuseAnUndecodableResult_data();
    void refuseAnUndecodableResult();
    void passUpdatesUnread();
    void needARequestToBeAlive();

private:
    // Sends a request with the callback and answers it with the result or times it out.
    void complete(const QSharedPointer<RpcAbstractCallback>& callback, bool succeed);

    TestEnvironment* m_environment = nullptr;
    TestNetworkService* m_service = nullptr;
    cvd::rpc::RpcSender* m_sender = nullptr;
};

void TestRpcCallbacks::init()
{
    // The service registers itself as the RPC service on construction and so has to exist before a
    // test sends.
    m_environment = new TestEnvironment;
    m_service = new TestNetworkService;
    m_sender = new cvd::rpc::RpcSender;
}

void TestRpcCallbacks::cleanup()
{
    // Taken down in reverse order: the sender goes while the service and its sessions still exist,
    // because a sender withdraws its open requests from them when it is destroyed.
    delete m_sender;
    delete m_service;
    delete m_environment;
}

// Drives one request from sending to its end. The failing branch lets it time out by moving the
// manual clock, so no real time passes. A failed check in here returns only to the calling test,
// which then goes on with its own checks.
void TestRpcCallbacks::complete(const QSharedPointer<RpcAbstractCallback>& callback, bool succeed)
{
    // The id 0 is also the one passed to send() below, so both mean the same session.
    cvd::net::Session* session = m_service->session(0);
    ConnectionSide connection(*session);
    m_sender->send(tl::Ptr<tl::config::TLPGetConfig>::create(), callback, {1000, 1}, 0, nullptr);
    // The answer must name the message it belongs to, so the id is read from the request once the
    // connection has sent it.
    const qint64 msgId = connection.sendQueued().first()->messageId();
    if (succeed) {
        QVERIFY(connection.answer(msgId, voidAnswer(), false));
        // The answer is only stored by the connection side; this call makes the session hand it to
        // the callback.
        session->responseReceived();
    } else {
        // The step equals the 1000 in the send options, which is enough for the session to give
        // the request up at the next check.
        m_environment->manualClock.now += 1000;
        session->checkTimeouts();
    }
    // Either way the sender must have let go of the request by now.
    QVERIFY(!m_sender->hasPendingRequests());
}

// The rows hold factories rather than callbacks because the Owner is created later, inside the
// test function, and because a callback serves just one request.
void TestRpcCallbacks::deliverResultsAndErrors_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("onResult");
    QTest::addColumn<QString>("onError");

    QTest::newRow("function objects") << Factory([](Owner* owner) {
        return cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
            [owner](const tl::CVLVoid& value) { owner->onResult(value); },
            [owner](const Error& error) { owner->onError(error); });
    }) << "result"
                                      << "Error::RequestTimeout";
    QTest::newRow("member functions") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallback<Owner, void, tl::CVLVoid>>::create(
            owner, &Owner::onResult, &Owner::onError);
    }) << "result"
                                      << "Error::RequestTimeout";
    // The parameter is fixed when the callback is made and comes back with either outcome, so both
    // expected texts end in "p".
    QTest::newRow("member functions with a parameter") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallbackWithParam<Owner, void, tl::CVLVoid, QString>>::
            create(owner, &Owner::onResultWith, &Owner::onErrorWith, QStringLiteral("p"));
    }) << "result p"
                                                       << "Error::RequestTimeout p";
    QTest::newRow("function objects with a parameter") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallbackWithParamEx<tl::CVLVoid, QString>>::create(
            [owner](const tl::CVLVoid& value, const QString& param) { owner->onResultWith(value, param); },
            [owner](const Error& error, const QString& param) { owner->onErrorWith(error, param); },
            QStringLiteral("q"));
    }) << "result q"
                                                       << "Error::RequestTimeout q";
    // This kind has no result handler. The empty text stands for no event at all, not for an empty
    // one.
    QTest::newRow("error only") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcErrorCallbackEx>::create(
            [owner](const Error& error) { owner->onError(error); });
    }) << QString() << "Error::RequestTimeout";
}

void TestRpcCallbacks::deliverResultsAndErrors()
{
    QFETCH(Factory, factory);
    QFETCH(QString, onResult);
    QFETCH(QString, onError);

    Owner owner;
    // Kept in a variable so that it can be called again by hand after its request is done.
    const QSharedPointer<RpcAbstractCallback> succeeding = factory(&owner);
    complete(succeeding, true);
    QCOMPARE(owner.events, onResult.isEmpty() ? QStringList() : QStringList{onResult});
    // Once delivered, nothing more gets through.
    TLstream again = voidAnswer();
    // These calls bypass the session, so it is the callback itself that has to turn them down.
    succeeding->onResult(again);
    succeeding->onError(Error(1));
    QCOMPARE(owner.events.size(), onResult.isEmpty() ? 0 : 1);

    owner.events.clear();
    // Takes a fresh callback, as the first one is used up.
    complete(factory(&owner), false);
    QCOMPARE(owner.events, QStringList{onError});
}

// Without an error handler the failure must still leave a trace. The texts name the kind of
// callback, and the kind that handles nothing but errors logs at ERROR while the others log at
// WARN.
void TestRpcCallbacks::logUnhandledErrors_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");

    QTest::newRow("function objects") << Factory([](Owner*) {
        return cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {});
    }) << "WARN"
                                      << "RpcCallbackResultEx() unhandled rpc error: Error::RequestTimeout";
    QTest::newRow("member functions") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallback<Owner, void, tl::CVLVoid>>::create(
            owner, &Owner::onResult, nullptr);
    }) << "WARN"
                                      << "RpcCallback() unhandled rpc error: Error::RequestTimeout";
    // Both handlers are null here, yet the error is logged just as in the rows with a result
    // handler.
    QTest::newRow("member functions with a parameter")
        << Factory([](Owner* owner) {
               return QSharedPointer<
                   cvd::rpc::RpcResultCallbackWithParam<Owner, void, tl::CVLVoid, int>>::create(owner,
                                                                                                nullptr,
                                                                                                nullptr, 1);
           })
        << "WARN"
        << "RpcCallbackWithParam() unhandled rpc error: Error::RequestTimeout";
    QTest::newRow("function objects with a parameter")
        << Factory([](Owner*) {
               return QSharedPointer<cvd::rpc::RpcResultCallbackWithParamEx<tl::CVLVoid, int>>::create(
                   nullptr, nullptr, 1);
           })
        << "WARN"
        << "RpcCallbackResultWithParamEx() unhandled rpc error: Error::RequestTimeout";
    QTest::newRow("error only") << Factory([](Owner*) {
        return QSharedPointer<cvd::rpc::RpcErrorCallbackEx>::create(nullptr);
    }) << "ERROR"
                                << "RpcCallbackErrorEx() unhandled rpc error: Error::RequestTimeout";
}

void TestRpcCallbacks::logUnhandledErrors()
{
    QFETCH(Factory, factory);
    QFETCH(QString, level);
    QFETCH(QString, text);

    Owner owner;
    LogCapture log;
    complete(factory(&owner), false);
    // Exactly one line is expected, so neither silence nor a repeated message passes.
    QCOMPARE(log.count(level.toLatin1().constData(), nullptr, text), 1);
    QVERIFY(owner.events.isEmpty());
}

// Nothing is there to record the result, so the test rests on the checks in complete(): the answer
// is accepted and the request is no longer pending.
void TestRpcCallbacks::takeAResultWithoutHandler()
{
    complete(cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(nullptr, nullptr), true);
}

// A result of a kind the reader does not know, as a newer server sends, reaches the error handler.
void TestRpcCallbacks::refuseAnUndecodableResult_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("onError");

    // The rows differ in how the handlers are stored; each must turn the failed read into
    // Error::Unknown, with the parameter kept where there is one.
    QTest::newRow("function objects") << Factory([](Owner* owner) {
        return cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
            [owner](const tl::CVLVoid& value) { owner->onResult(value); },
            [owner](const Error& error) { owner->onError(error); });
    }) << "Error::Unknown";
    QTest::newRow("member functions") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallback<Owner, void, tl::CVLVoid>>::create(
            owner, &Owner::onResult, &Owner::onError);
    }) << "Error::Unknown";
    QTest::newRow("member functions with a parameter") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallbackWithParam<Owner, void, tl::CVLVoid, QString>>::
            create(owner, &Owner::onResultWith, &Owner::onErrorWith, QStringLiteral("p"));
    }) << "Error::Unknown p";
    QTest::newRow("function objects with a parameter") << Factory([](Owner* owner) {
        return QSharedPointer<cvd::rpc::RpcResultCallbackWithParamEx<tl::CVLVoid, QString>>::create(
            [owner](const tl::CVLVoid& value, const QString& param) { owner->onResultWith(value, param); },
            [owner](const Error& error, const QString& param) { owner->onErrorWith(error, param); },
            QStringLiteral("q"));
    }) << "Error::Unknown q";
    // Nothing reads a result that no handler takes.
    QTest::newRow("no result handler") << Factory([](Owner* owner) {
        return cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
            nullptr, [owner](const Error& error) { owner->onError(error); });
    }) << QString();
}

void TestRpcCallbacks::refuseAnUndecodableResult()
{
    QFETCH(Factory, factory);
    QFETCH(QString, onError);
    LogCapture log;
    Owner owner;
    cvd::net::Session* session = m_service->session(0);
    ConnectionSide connection(*session);
    // Watches that a bad answer to one request is not reported as an error of the whole stream.
    QSignalSpy streamError(session, &cvd::net::Session::streamError);
    m_sender->send(tl::Ptr<tl::config::TLPGetConfig>::create(), factory(&owner), {5000, 3}, 0, nullptr);
    const qint64 msgId = connection.sendQueued().first()->messageId();
    TLstream wrong;
    // A type id that the reader for CVLVoid does not accept, so reading fails at the first value.
    wrong << qint32(0x12345678);
    QVERIFY(connection.answer(msgId, wrong, false));
    session->responseReceived();
    QCOMPARE(owner.events, onError.isEmpty() ? QStringList() : QStringList{onError});
    // The request is finished even though its answer could not be read; otherwise it would stay
    // pending for good.
    QVERIFY(!m_sender->hasPendingRequests());
    QCOMPARE(streamError.count(), 0);
    // The log shows whether a read was tried: once where a result handler wants the value, not at
    // all where there is none.
    QCOMPARE(
        log.count("CRITICAL", "net::session", QStringLiteral("CVLVoid::create : [bad type id : 0x12345678]")),
        onError.isEmpty() ? 0 : 1);
}

void TestRpcCallbacks::passUpdatesUnread()
{
    LogCapture log;
    Owner owner;
    cvd::net::Session* session = m_service->session(0);
    // The pointer is kept here because the callback is called directly further down.
    const auto global =
        QSharedPointer<cvd::rpc::RpcGlobalCallback<Owner, void>>::create(&owner, &Owner::onUpdate);
    session->setGlobalCallback(global);
    ConnectionSide connection(*session);
    TLstream update;
    update << qint32(0x11111111) << qint32(0x22222222);
    // The cursor is moved off the start on purpose: the handler must still see position 0, so the
    // stream is rewound on its way.
    update.moveReadCursor(1);
    connection.pushUnsolicited(update);
    // The same content twice has to give two events; updates are not merged.
    connection.pushUnsolicited(update);
    session->responseReceived();
    QCOMPARE(owner.events, (QStringList{QStringLiteral("update at 0"), QStringLiteral("update at 0")}));

    // An update callback belongs to no request and has no error handler here, so an error given to
    // it can only be logged.
    global->onError(Error(2));
    QCOMPARE(log.count("ERROR", nullptr,
                       QStringLiteral("RpcGlobalCallback() unhandled rpc error: Error::SessionCleanup")),
             1);
}

// Builds up the conditions for a live callback one at a time: an owner, then a request id, and
// finally a sender that lists this id. The last is never met, so the callback stays dead
// throughout.
void TestRpcCallbacks::needARequestToBeAlive()
{
    Owner owner;
    const auto callback =
        cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create([&](const tl::CVLVoid& value) { owner.onResult(value); },
                                                     [&](const Error& error) { owner.onError(error); });
    QVERIFY(!callback->isAlive());
    callback->setOwner(m_sender);
    QVERIFY(!callback->isAlive());
    // The number is arbitrary, since this sender has sent nothing.
    callback->setRequestId(99);
    // The sender does not list the request.
    QVERIFY(!callback->isAlive());
    TLstream answer = voidAnswer();
    // Both kinds of delivery are dropped while the callback is not alive, even though its handlers
    // are set.
    callback->onResult(answer);
    callback->onError(Error(1));
    QVERIFY(owner.events.isEmpty());
}

QTEST_GUILESS_MAIN(TestRpcCallbacks)
#include "tst_rpccallbacks.moc"
