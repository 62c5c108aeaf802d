/*
 * Turns plaintext streams into encrypted ones, and checks and decrypts packets from the server.
 * Both ways derive the AES key and IV from the authorization key and the message key, but
 * encryptRequest and decrypt start at different offsets. An incoming packet passes the checks on
 * size and key id before any decryption; salt, session, length and message key are then checked on
 * the decrypted text. The code keeps no state of its own and reads the session's identity under
 * that session's lock.
 */
#include "net/messagecipher.h"

#include "core/applog.h"
#include "core/crypto.h"
#include "net/logcategories.h"
#include "net/request.h"
#include "net/sessiondata.h"

#include <QReadLocker>

#include <cstring>

namespace cvd::net {

namespace {

constexpr qint32 KeyIdUnits = 2;
constexpr qint32 MessageKeyBytes = 16;
constexpr qint32 HeaderUnits = 6; // key id and message key
constexpr qint32 PlaintextHeaderBytes = 32;

// The view points into the stream, so it holds only until the stream is resized or destroyed.
QByteArrayView bytesOf(const tl::core::TLstream& stream, qint32 fromUnit, qint32 units)
{
    return QByteArrayView(reinterpret_cast<const char*>(stream.constData() + fromUnit), qsizetype(units) * 4);
}

// The low unit comes first: units 1 and 2, in that order, give 0x0000000200000001.
qint64 longAt(const tl::core::TLstream& stream, qint32 unit)
{
    return qint64(quint64(stream[unit]) | (quint64(stream[unit + 1]) << 32));
}

// Compares in time independent of where the bytes first differ.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::NetConn, LogLevel::Error, 0, parts...);
}

} // namespace

QByteArray MessageCipher::messageKey(QByteArrayView hashed)
{
    return crypto::sha1(hashed).mid(4, MessageKeyBytes);
}

std::optional<tl::core::TLstream> MessageCipher::encrypt(QByteArrayView authKey,
                                                         const tl::core::TLstream& plaintext,
                                                         qint32 hashedLength, qsizetype offset)
{
    const QByteArrayView whole = bytesOf(plaintext, 0, plaintext.size());
    // The range test keeps first(hashedLength) within the buffer; the block test is needed because
    // IGE works on whole 16-byte blocks and nothing here adds padding.
    if (hashedLength < 0 || hashedLength > whole.size() || whole.size() % 16 != 0) {
        return std::nullopt;
    }
    const QByteArray msgKey = messageKey(whole.first(hashedLength));
    const crypto::AesKeyIv keyIv = crypto::deriveAesKeyIv(authKey, msgKey, offset);
    if (msgKey.size() != MessageKeyBytes || keyIv.key.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QByteArray> cipher = crypto::aesIgeEncrypt(keyIv.key, keyIv.iv, whole);
    if (!cipher) {
        return std::nullopt;
    }
    tl::core::TLstream result;
    // resize counts 4-byte units: 16 bytes of message key and 64 of cipher text make 20. No key id
    // is written here, although decrypt expects one at the front of a packet.
    result.resize(qint32((MessageKeyBytes + cipher->size()) / 4));
    char* out = result.data();
    std::memcpy(out, msgKey.constData(), MessageKeyBytes);
    std::memcpy(out + MessageKeyBytes, cipher->constData(), size_t(cipher->size()));
    return result;
}

std::optional<tl::core::TLstream> MessageCipher::encryptRequest(QByteArrayView authKey,
                                                                const Request& request)
{
    return encrypt(authKey, request.plaintext(), request.hashedLength(), ClientOffset);
}

MessageCipher::Incoming MessageCipher::decrypt(const tl::core::TLstream& packet, QByteArrayView authKey,
                                               qint64 keyId, SessionData& data, qint64 nowMs)
{
    // check starts as BadPacketSize, so the size refusals return it unchanged. Once decryption
    // succeeds, plaintext is filled even if a later check refuses the message, so callers must
    // look at check first.
    Incoming incoming;
    const qint32 units = packet.size();
    if (units < KeyIdUnits) {
        logError("bad packet size received:", units * 4);
        return incoming;
    }
    if (longAt(packet, 0) != keyId) {
        logError("msg authkeyid doesn't equal to local authkeyid");
        incoming.check = Check::WrongKeyId;
        return incoming;
    }
    // The cipher text must hold at least the plaintext header, in whole AES blocks.
    const qint32 cipherUnits = units - HeaderUnits;
    // A packet of 2 to 5 units makes cipherUnits negative and fails the first test. The smallest
    // packet that passes has 14 units: 6 of header and 8 of cipher text.
    if (cipherUnits * 4 < PlaintextHeaderBytes || cipherUnits % 4 != 0) {
        logError("bad packet size received:", units * 4);
        return incoming;
    }
    const QByteArrayView msgKey = bytesOf(packet, KeyIdUnits, MessageKeyBytes / 4);
    const crypto::AesKeyIv keyIv = crypto::deriveAesKeyIv(authKey, msgKey, ServerOffset);
    const std::optional<QByteArray> plain =
        keyIv.key.isEmpty()
            ? std::nullopt
            : crypto::aesIgeDecrypt(keyIv.key, keyIv.iv, bytesOf(packet, HeaderUnits, cipherUnits));
    if (!plain || plain->size() != qsizetype(cipherUnits) * 4) {
        logError("message decryption failed");
        incoming.check = Check::DecryptionFailed;
        return incoming;
    }
    tl::core::TLstream& text = incoming.plaintext;
    text.resize(cipherUnits);
    std::memcpy(text.data(), plain->constData(), size_t(plain->size()));

    const qint64 salt = longAt(text, 0);
    const qint64 sessionId = longAt(text, 2);
    bool knownSalt = false;
    qint64 localSessionId = 0;
    {
        // The salts and the session id are read under one lock. A stored salt or session id of 0
        // accepts whatever the message carries. The previous salt passes while nowMs is below its
        // limit: with a limit of 60000, 59999 passes and 60000 does not.
        QReadLocker locker(&data.identityLock);
        knownSalt = data.serverSalt == 0 || data.serverSalt == salt ||
                    (data.previousServerSalt == salt && nowMs < data.previousServerSaltUntilMs);
        localSessionId = data.sessionId;
    }
    if (!knownSalt) {
        logError("bad srvSalt received");
        incoming.check = Check::BadServerSalt;
        return incoming;
    }
    if (localSessionId != 0 && localSessionId != sessionId) {
        logError(
            QStringLiteral("bad sessionId received (local %1, msg: %2)")
                .arg(QString::number(quint64(localSessionId), 16), QString::number(quint64(sessionId), 16)));
        incoming.check = Check::BadSessionId;
        return incoming;
    }
    const quint32 length = text[7];
    // The unsigned comparison also refuses a length that would be negative as a signed number.
    if (length > quint32(text.byteSize() - PlaintextHeaderBytes)) {
        logError("bad msgSize received");
        incoming.check = Check::BadMessageSize;
        return incoming;
    }
    // The 32-byte header is whole blocks, so the body length alone gives the padding: length 20
    // gives 12, and of a 64-byte plaintext the first 52 bytes are hashed.
    const qint32 padding = qint32((16 - length % 16) % 16);
    const QByteArrayView hashed = bytesOf(text, 0, cipherUnits).first(text.byteSize() - padding);
    if (!sameBytes(messageKey(hashed), msgKey)) {
        logError("bad msgKey");
        incoming.check = Check::BadMessageKey;
        return incoming;
    }
    incoming.messageId = longAt(text, 4);
    incoming.seqNo = qint32(text[6]);
    text.moveReadCursor(PlaintextHeaderBytes / 4);
    incoming.check = Check::Accepted;
    return incoming;
}

} // namespace cvd::net
