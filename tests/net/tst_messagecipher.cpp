/*
 * Checks the encryption of messages against a separate reference, which takes text commands with
 * hex arguments and answers in hex. Outgoing, a request is encrypted and written to a pipe, and
 * the reference unframes and decrypts it as a server would. Incoming, the reference encrypts a
 * hand-built plaintext, and decrypt() must return the right check along with its log line. Both
 * directions share the key from authKey() and the id KeyId.
 */
#include "core/crypto.h"
#include "net/logcategories.h"
#include "net/messagecipher.h"
#include "net/packetreader.h"
#include "net/request.h"
#include "net/sessiondata.h"
#include "tests/net/msgcryptoreference.h"
#include "tests/net/pipedevice.h"
#include "tests/net/testobject.h"
#include "tests/support/logcapture.h"
#include "tests/support/wirebytes.h"
#include "tl/core/tlptr.h"

#include <QtTest>

using cvd::net::MessageCipher;
using cvd::net::SessionData;
using cvd::testing::le32;
using cvd::testing::le64;
using cvd::testing::msgCryptoReference;
using tl::core::TLstream;

namespace {

QByteArray authKey()
{
    QByteArray key(256, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i) {
        // 13 is odd, so the 256 products modulo 256 are all different and each byte value occurs
        // once; index 20 gives 265, stored as 9. A key slice taken at a wrong offset therefore has
        // different bytes.
        key[i] = char(i * 13 + 5);
    }
    return key;
}

constexpr qint64 KeyId = 0x1a2b3c4d5e6f7081;

TLstream streamOf(const QByteArray& bytes)
{
    TLstream stream;
    // The stream counts 32-bit words, so the size is rounded up: 5 bytes would need 2 words. The
    // packets of the table are multiples of four bytes and gain nothing by it.
    stream.resize(qint32((bytes.size() + 3) / 4));
    std::copy_n(bytes.constData(), bytes.size(), stream.data());
    return stream;
}

// A server message: header, body, then the given padding.
QByteArray serverPlaintext(qint64 salt, qint64 sessionId, quint32 length, const QByteArray& body, int padding)
{
    return le64(quint64(salt)) + le64(quint64(sessionId)) + le64(0x5f5e1000000001) + le32(3) + le32(length) +
           body + QByteArray(padding, '\0');
}

// The packet as the server sends it, encrypted by the reference with the server's offset.
QByteArray serverPacket(qint64 keyId, const QByteArray& plaintext, int hashedLength)
{
    const QByteArray encrypted = QByteArray::fromHex(msgCryptoReference(
        QStringLiteral("encrypt %1 %2 %3 8")
            .arg(QString::fromLatin1(authKey().toHex()), QString::fromLatin1(plaintext.toHex()))
            .arg(hashedLength)));
    return le64(quint64(keyId)) + encrypted;
}

} // namespace

class TestMessageCipher : public QObject
{
    Q_OBJECT

private slots:
    void derivesKeyAndIv_data();
    void derivesKeyAndIv();
    void encryptsARequest();
    void checksIncomingMessages_data();
    void checksIncomingMessages();
};

void TestMessageCipher::derivesKeyAndIv_data()
{
    QTest::addColumn<QByteArray>("messageKey");
    QTest::addColumn<int>("offset");

    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray other = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    QTest::newRow("from the client") << key << int(MessageCipher::ClientOffset);
    QTest::newRow("from the server") << key << int(MessageCipher::ServerOffset);
    QTest::newRow("another key, from the client") << other << int(MessageCipher::ClientOffset);
    QTest::newRow("another key, from the server") << other << int(MessageCipher::ServerOffset);
}

void TestMessageCipher::derivesKeyAndIv()
{
    QFETCH(QByteArray, messageKey);
    QFETCH(int, offset);

    // A zero plaintext block decrypted with the derived key and IV pins both against the reference.
    const QByteArray cipher(32, '\x5a');
    const QByteArray expected = msgCryptoReference(QStringLiteral("decrypt %1 %2 %3 %4")
                                                       .arg(QString::fromLatin1(authKey().toHex()),
                                                            QString::fromLatin1(messageKey.toHex()),
                                                            QString::fromLatin1(cipher.toHex()))
                                                       .arg(offset));
    // A failed decryption below turns into an empty array, which would equal an empty answer from
    // the reference and pass unnoticed.
    QVERIFY(!expected.isEmpty());

    const QList<QByteArray> derived = msgCryptoReference(QStringLiteral("derive %1 %2 %3")
                                                             .arg(QString::fromLatin1(authKey().toHex()),
                                                                  QString::fromLatin1(messageKey.toHex()))
                                                             .arg(offset))
                                          .split(' ');
    // The answer is the key and the IV, separated by a space; at() below relies on both being
    // there.
    QCOMPARE(derived.size(), 2);
    const cvd::crypto::AesKeyIv keyIv = cvd::crypto::deriveAesKeyIv(authKey(), messageKey, offset);
    QCOMPARE(keyIv.key.toHex(), derived.at(0));
    QCOMPARE(keyIv.iv.toHex(), derived.at(1));
    QCOMPARE(cvd::crypto::aesIgeDecrypt(keyIv.key, keyIv.iv, cipher).value_or(QByteArray()).toHex(),
             expected);
}

void TestMessageCipher::encryptsARequest()
{
    const auto object = tl::Ptr<TestObject>::create(QList<quint32>{1, 2, 3});
    cvd::net::Request request(5, object, true, 5000, 3);
    // The arguments are message id, salt and session id, while the plaintext carries the salt
    // first, then the session id and then the message id, as the expected bytes below show.
    request.setMessageId(0x5f5e100000000004, 0x1111222233334444, 0x5555666677778888);
    request.setSeqNo(1);

    const std::optional<TLstream> message = MessageCipher::encryptRequest(authKey(), request);
    QVERIFY(message.has_value());
    // The 16 bytes are the message key in front of the cipher text. The request is 32 bytes of
    // header and 16 of body, 48 in all or three whole blocks, so no padding is added.
    QCOMPARE(message->byteSize(), 16 + request.byteSize());
    PipeDevice wire;
    QVERIFY(cvd::net::PacketReader::writePacket(&wire, *message, KeyId));

    // The reference takes the frame apart and decrypts it as the server would.
    const QByteArray payload = QByteArray::fromHex(
        msgCryptoReference(QStringLiteral("unframe %1").arg(QString::fromLatin1(wire.pending().toHex()))));
    // The payload is 8 bytes of key id, 16 of message key and the cipher text from byte 24 on.
    QCOMPARE(payload.left(8), le64(KeyId));
    const QByteArray msgKey = payload.mid(8, 16);
    const QByteArray plaintext = QByteArray::fromHex(msgCryptoReference(
        QStringLiteral("decrypt %1 %2 %3 0")
            .arg(QString::fromLatin1(authKey().toHex()), QString::fromLatin1(msgKey.toHex()),
                 QString::fromLatin1(payload.mid(24).toHex()))));
    const QByteArray expected = le64(0x1111222233334444) + le64(0x5555666677778888) +
                                le64(0x5f5e100000000004) + le32(1) + le32(16) + le32(object->id) + le32(1) +
                                le32(2) + le32(3);
    QCOMPARE(plaintext.toHex(), expected.toHex());
    // Decryption works with whatever message key the packet carries, so it does not prove that key
    // right. The reference computes it again from the 48 plaintext bytes.
    const QByteArray hashedByReference = QByteArray::fromHex(msgCryptoReference(
        QStringLiteral("encrypt %1 %2 48 0")
            .arg(QString::fromLatin1(authKey().toHex()), QString::fromLatin1(expected.toHex()))));
    QCOMPARE(msgKey.toHex(), hashedByReference.left(16).toHex());
}

void TestMessageCipher::checksIncomingMessages_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<qint64>("serverSalt");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("logText");

    const qint64 salt = 0x0102030405060708;
    const qint64 sessionId = 0x1122334455667788;
    // 4 + 8 + 8 = 20 bytes. With the 32-byte header that makes 52, and 12 bytes of padding bring
    // it to 64, four blocks.
    const QByteArray body = le32(0xe86aa18d) + le64(1) + le64(2);
    const QByteArray plaintext = serverPlaintext(salt, sessionId, 20, body, 12);
    const QByteArray good = serverPacket(KeyId, plaintext, 52);

    // A known salt of 0 stands for none yet, so the salt in the message is not held against it.
    QTest::newRow("accepted before any new session")
        << good << qint64(0) << int(MessageCipher::Check::Accepted) << QString();
    QTest::newRow("accepted with the known salt")
        << good << salt << int(MessageCipher::Check::Accepted) << QString();
    QTest::newRow("another key id") << serverPacket(KeyId + 1, plaintext, 52) << qint64(0)
                                    << int(MessageCipher::Check::WrongKeyId)
                                    << QStringLiteral("msg authkeyid doesn't equal to local authkeyid");
    QTest::newRow("another salt") << good << qint64(99) << int(MessageCipher::Check::BadServerSalt)
                                  << QStringLiteral("bad srvSalt received");
    QTest::newRow("another session id")
        << serverPacket(KeyId, serverPlaintext(salt, 0x77, 20, body, 12), 52) << qint64(0)
        << int(MessageCipher::Check::BadSessionId)
        << QStringLiteral("bad sessionId received (local 1122334455667788, msg: 77)");
    // After the header 32 bytes are left, so 33 is the smallest length that does not fit.
    QTest::newRow("length beyond the plaintext")
        << serverPacket(KeyId, serverPlaintext(salt, sessionId, 33, body, 12), 52) << qint64(0)
        << int(MessageCipher::Check::BadMessageSize) << QStringLiteral("bad msgSize received");
    // The low bits hold 20, the true length. Read as a signed number the value is negative and
    // would pass a plain check against an upper limit.
    QTest::newRow("length with its top bit set")
        << serverPacket(KeyId, serverPlaintext(salt, sessionId, 0x80000014, body, 12), 52) << qint64(0)
        << int(MessageCipher::Check::BadMessageSize) << QStringLiteral("bad msgSize received");
    // Seals the plaintext under a given message key that is not its hash. The packet decrypts to
    // the right fields, and just the comparison of the message key can refuse it.
    const QByteArray otherKey = QByteArray::fromHex(msgCryptoReference(
        QStringLiteral("seal %1 000102030405060708090a0b0c0d0e0f %2 8")
            .arg(QString::fromLatin1(authKey().toHex()), QString::fromLatin1(plaintext.toHex()))));
    QTest::newRow("sealed under another message key")
        << le64(KeyId) + otherKey << qint64(0) << int(MessageCipher::Check::BadMessageKey)
        << QStringLiteral("bad msgKey");
    // 32 + 20 + 28 = 80 bytes are five whole blocks and the hash covers the right 52 bytes, yet 12
    // bytes of padding would have been enough.
    QTest::newRow("more than the minimal padding")
        << serverPacket(KeyId, serverPlaintext(salt, sessionId, 20, body, 28), 52) << qint64(0)
        << int(MessageCipher::Check::BadMessageKey) << QStringLiteral("bad msgKey");
    QTest::newRow("body a multiple of 16, no padding")
        << serverPacket(KeyId, serverPlaintext(salt, sessionId, 16, body.left(16), 0), 48) << qint64(0)
        << int(MessageCipher::Check::Accepted) << QString();
    QTest::newRow("too short for a key id")
        << le32(1) << qint64(0) << int(MessageCipher::Check::BadPacketSize)
        << QStringLiteral("bad packet size received: 4");
    // Key id and message key are complete, 8 + 16 = 24 bytes, but nothing follows them.
    QTest::newRow("no cipher text") << good.left(24) << qint64(0) << int(MessageCipher::Check::BadPacketSize)
                                    << QStringLiteral("bad packet size received: 24");
    // One whole block of cipher text, so the block size is right, but the header alone needs two.
    QTest::newRow("cipher text shorter than a header")
        << good.left(24 + 16) << qint64(0) << int(MessageCipher::Check::BadPacketSize)
        << QStringLiteral("bad packet size received: 40");
    // The good packet has 8 + 16 + 64 = 88 bytes; without the last four, 60 bytes of cipher text
    // remain, which is no multiple of 16.
    QTest::newRow("cipher text not whole blocks")
        << good.left(good.size() - 4) << qint64(0) << int(MessageCipher::Check::BadPacketSize)
        << QStringLiteral("bad packet size received: %1").arg(good.size() - 4);
}

void TestMessageCipher::checksIncomingMessages()
{
    QFETCH(QByteArray, packet);
    QFETCH(qint64, serverSalt);
    QFETCH(int, check);
    QFETCH(QString, logText);

    SessionData data(9010);
    // The same session id as in the table; the row with 0x77 is the one that differs from it.
    data.sessionId = 0x1122334455667788;
    data.serverSalt = serverSalt;
    LogCapture log;
    const MessageCipher::Incoming incoming =
        MessageCipher::decrypt(streamOf(packet), authKey(), KeyId, data, 0);
    QCOMPARE(int(incoming.check), check);
    // An empty text marks the accepted rows, which must not log anything.
    if (logText.isEmpty()) {
        QVERIFY(log.lines().isEmpty());
        QCOMPARE(incoming.messageId, qint64(0x5f5e1000000001));
        QCOMPARE(incoming.seqNo, 3);
        // The cursor counts 32-bit words: the 32 header bytes are 8 words, so the next read starts
        // at the first word of the body.
        QCOMPARE(incoming.plaintext.readCursor(), 8);
        QCOMPARE(incoming.plaintext[8], 0xe86aa18d);
    } else {
        // Exactly one line, so a refused message is neither passed over in silence nor reported
        // twice.
        QCOMPARE(log.count("ERROR", cvd::logcat::NetConn, logText), 1);
    }
}

QTEST_GUILESS_MAIN(TestMessageCipher)
#include "tst_messagecipher.moc"
