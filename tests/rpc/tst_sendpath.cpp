/*
 * Sends one account request through the real send path and checks every byte against an
 * independent implementation of the cipher. The request is queued in a session, encrypted and
 * framed by the code under test, then unframed and decrypted by the reference. The answer takes
 * the opposite way: the reference encrypts it, the code under test decrypts it, and the callback
 * must hear it. The fixed key, key id and context make the expected bytes predictable.
 */
#include "net/messagecipher.h"
#include "net/packetreader.h"
#include "net/request.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsenderincontext.h"
#include "tests/net/msgcryptoreference.h"
#include "tests/net/pipedevice.h"
#include "tests/rpc/rpcfixture.h"
#include "tests/support/wirebytes.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::testing::le32;
using cvd::testing::le64;
using tl::core::TLstream;

namespace {

// The independent reference's answer as bytes.
QByteArray reference(const QString& command)
{
    return QByteArray::fromHex(cvd::testing::msgCryptoReference(command));
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray authKey()
{
    QByteArray key(256, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i) {
        // The bytes run down from 255 to 0, so no two are alike and a wrong offset into the key
        // changes the result.
        key[i] = char(255 - i);
    }
    return key;
}

constexpr qint64 KeyId = 0x0badc0ffee15600d;

class ContextSender : public cvd::rpc::RpcSenderInContext
{
public:
    cvd::IOrganizationContext* context() const override { return &m_context; }

private:
    // Mutable because the const context() hands out a non-const pointer to it.
    mutable FixedOrganization m_context{42, QStringLiteral("tok")};
};

} // namespace

class TestSendPath : public QObject
{
    Q_OBJECT

private slots:
    void carriesARequestToTheWireAndItsAnswerBack();
};

void TestSendPath::carriesARequestToTheWireAndItsAnswerBack()
{
    // Locals go in reverse order, so the sender is destroyed before the service and the
    // environment.
    TestEnvironment environment;
    TestNetworkService service;
    ContextSender sender;
    QStringList events;
    sender.send(tl::Ptr<tl::account::TLPUpdateStatus>::create(true),
                cvd::rpc::RpcCallbackEx<tl::CVLVoid>::create(
                    [&](const tl::CVLVoid& value) {
                        events.append(QStringLiteral("void %1").arg(value.typeId(), 0, 16));
                    },
                    [&](const cvd::Error& error) { events.append(error.toString()); }),
                {5000, 3}, 0);

    cvd::net::Session* session = service.session(0);
    ConnectionSide connection(*session);
    const QSharedPointer<cvd::net::Request> request = connection.sendQueued().first();
    const std::optional<TLstream> message = cvd::net::MessageCipher::encryptRequest(authKey(), *request);
    QVERIFY(message.has_value());
    PipeDevice wire;
    QVERIFY(cvd::net::PacketReader::writePacket(&wire, *message, KeyId));

    // The server's view, by the independent reference: frame, key id, message key, plaintext.
    const QByteArray payload = reference(QStringLiteral("unframe %1").arg(hex(wire.pending())));
    QCOMPARE(hex(payload.left(8)), hex(le64(KeyId)));
    const QByteArray plaintext =
        reference(QStringLiteral("decrypt %1 %2 %3 0")
                      .arg(hex(authKey()), hex(payload.mid(8, 16)), hex(payload.mid(24))));
    const QByteArray body =
        le32(0x99ed7f32) + le32(42) + QByteArray::fromHex("03746f6b") + le32(0xbc174f1c) + le32(0x997275b5);
    const qint64 salt = session->data().salt;
    const qint64 sessionId = session->sessionId();
    const qint64 msgId = request->messageId();
    QCOMPARE(quint64(msgId), (quint64(0x5f5e1000) << 32) | 4);
    // Header 32, body 20 and padding 12 make 64 bytes, a multiple of the 16-byte cipher block.
    const QByteArray expected = le64(quint64(salt)) + le64(quint64(sessionId)) + le64(quint64(msgId)) +
                                le32(1) + le32(quint32(body.size())) + body + QByteArray(12, '\0');
    QCOMPARE(hex(plaintext), hex(expected));
    // The length 52 leaves out the padding. The last argument is 0 for the request and 8 for the
    // answer, as the two directions take different parts of the key.
    const QByteArray keyByReference = reference(
        QStringLiteral("encrypt %1 %2 %3 0").arg(hex(authKey()), hex(expected)).arg(32 + body.size()));
    QCOMPARE(hex(payload.mid(8)), hex(keyByReference));

    // The answer comes back encrypted by the server, is checked, decrypted and delivered.
    const QByteArray answerText = le64(0x5a17) + le64(quint64(sessionId)) + le64(0x5f5e100000000001) +
                                  le32(1) + le32(4) + le32(tl::CVL_void::TypeId) + QByteArray(12, '\0');
    const QByteArray sealed =
        reference(QStringLiteral("encrypt %1 %2 36 8").arg(hex(authKey()), hex(answerText)));
    const QByteArray packet = le64(KeyId) + sealed;
    TLstream packetStream;
    // The size counts four-byte units: 72 bytes of packet make 18.
    packetStream.resize(qint32(packet.size() / 4));
    std::copy_n(packet.constData(), packet.size(), packetStream.data());
    const cvd::net::MessageCipher::Incoming incoming =
        cvd::net::MessageCipher::decrypt(packetStream, authKey(), KeyId, session->data(), 0);
    QCOMPARE(int(incoming.check), int(cvd::net::MessageCipher::Check::Accepted));
    // After decryption the cursor stands at the body, here a single unit holding the type id.
    const qint32 bodyUnit = incoming.plaintext.readCursor();
    QVERIFY(connection.answer(msgId, incoming.plaintext.subStream(bodyUnit, bodyUnit + 1), false));
    session->responseReceived();
    QCOMPARE(events, QStringList{QStringLiteral("void 356ad5b9")});
    QVERIFY(!sender.hasPendingRequests());
}

QTEST_GUILESS_MAIN(TestSendPath)
#include "tst_sendpath.moc"
