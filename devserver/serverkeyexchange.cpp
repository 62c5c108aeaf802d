/*
 * Plays the server's side of the key exchange, with scripted faults mixed in. handleReqPq picks
 * the nonce and two primes, handleReqDHParams checks the client's proof and sends the
 * Diffie-Hellman parameters encrypted, and handleSetClientDHParams derives the shared key and
 * answers ok, retry or fail. The steps run in that order, because each checks the client's message
 * against nonces, primes, temporary key or exponent that an earlier step left in the members.
 * Faults alter only the outgoing copies, so those members keep the true values.
 */
#include "devserver/serverkeyexchange.h"

#include "core/authkey.h"
#include "core/crypto.h"
#include "core/randomutils.h"
#include "devserver/devserver.h"
#include "devserver/devserverconnection.h"
#include "devserver/dhgroup.h"
#include "net/dhexchange.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <QDateTime>

#include <cstring>

namespace cvd::devserver {

namespace {

using Fault = DevServer::ExchangeFault;

// Trial division by odd numbers. The square is taken in 64 bits because, for a prime just below
// 2^32, d reaches 65537, whose square overflows 32 bits.
bool isPrime(quint32 n)
{
    if (n < 2 || n % 2 == 0) {
        return n == 2;
    }
    for (quint32 d = 3; quint64(d) * d <= n; d += 2) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

// Setting the low bit makes the start odd, so steps of 2 visit only odd candidates; an odd prime
// given as the start is returned itself.
quint32 nextPrime(quint32 from)
{
    quint32 n = from | 1;
    while (!isPrime(n)) {
        n += 2;
    }
    return n;
}

template <std::size_t N> QByteArray bytesOf(const std::array<quint32, N>& units)
{
    return QByteArray(reinterpret_cast<const char*>(units.data()), qsizetype(N * 4));
}

QByteArray bytesOf(const tl::core::TLstream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.constData()), qsizetype(stream.size()) * 4);
}

// The length is rounded up to whole 4-byte units: 5 bytes make a stream of 2 units.
tl::core::TLstream streamOf(const QByteArray& bytes)
{
    tl::core::TLstream stream;
    stream.resize(qint32((bytes.size() + 3) / 4));
    if (!bytes.isEmpty()) {
        std::memcpy(stream.data(), bytes.constData(), size_t(bytes.size()));
    }
    return stream;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[3 - i] = char(quint8(value >> (8 * i)));
    }
    return bytes;
}

// The serialized object behind its SHA-1, padded with random bytes to whole blocks.
QByteArray sha1Prefixed(const QByteArray& data, int blockSize)
{
    // With 16-byte blocks, 100 bytes of data become 120 with the hash, and 8 bytes of padding
    // bring them to 128.
    QByteArray out = crypto::sha1(data) + data;
    if (out.size() % blockSize != 0) {
        QByteArray padding(blockSize - out.size() % blockSize, '\0');
        if (!randomBytes(padding.data(), int(padding.size()))) {
            // The padding's content carries no meaning, only its length does, so zeros serve when
            // no random bytes can be had.
            padding.fill('\0');
        }
        out += padding;
    }
    return out;
}

// Flipping one bit guarantees a value that differs from the original; the parameter is a copy, so
// the caller's nonce stays as it was.
tl::core::TLint128 changed(tl::core::TLint128 value)
{
    value.units[0] ^= 1;
    return value;
}

tl::core::TLint128 int128Of(const QByteArray& bytes)
{
    tl::core::TLint128 value;
    std::memcpy(value.units.data(), bytes.constData(), qMin<size_t>(16, size_t(bytes.size())));
    return value;
}

} // namespace

ServerKeyExchange::ServerKeyExchange(DevServer* server, DevServerConnection* connection)
    : m_server(server)
    , m_connection(connection)
{}

// Shared by the ok, retry and fail answers. The caller fills in the nonce hash first; this adds
// the two nonces, either of which the script may spoil.
template <typename Answer> void ServerKeyExchange::sendDhGen(Answer& answer)
{
    const Fault fault = m_server->script().exchangeFault;
    answer.nonce = fault == Fault::DhGenNonce ? changed(m_nonce) : m_nonce;
    answer.serverNonce = fault == Fault::DhGenServerNonce ? changed(m_serverNonce) : m_serverNonce;
    m_connection->sendPlain(answer);
}

void ServerKeyExchange::handleReqPq(tl::core::TLstream& message)
{
    tl::MTPReqPq request;
    tl::server::read(message, request);
    m_nonce = request.nonce;
    m_serverNonce = tl::core::TLint128::random();
    quint32 start = 0;
    if (!randomBytes(&start, sizeof start)) {
        m_connection->refuse(QStringLiteral("no random bytes"));
        return;
    }
    // The start lies between 2^30 and 2^31 - 1. Searching for q from p + 2 keeps p below q, and
    // their product fits in 64 bits.
    m_p = nextPrime(0x40000000u | (start & 0x3fffffffu));
    m_q = nextPrime(m_p + 2);
    m_pq = quint64(m_p) * m_q;

    const DevServer::Script& script = m_server->script();
    if (script.wrongResPQ) {
        m_connection->sendPlain(tl::MT_pong());
        return;
    }
    tl::MT_resPQ answer;
    answer.nonce = script.exchangeFault == Fault::ResPQNonce ? changed(m_nonce) : m_nonce;
    answer.serverNonce = m_serverNonce;
    QByteArray pq(8, '\0');
    for (int i = 0; i < 8; ++i) {
        pq[7 - i] = char(quint8(m_pq >> (8 * i)));
    }
    answer.pq = tl::core::TLstring::fromBytes(pq);
    // The server's own fingerprint comes second, and only when the script lists it, so a client
    // has to search the list rather than take its first entry.
    answer.serverPublicKeyFingerprints.append(tl::core::TLlong(0x0123456789abcdefLL));
    if (script.listFingerprint) {
        answer.serverPublicKeyFingerprints.append(
            tl::core::TLlong(qint64(m_server->keyPair().fingerprint())));
    }
    m_connection->sendPlain(answer, script.exchangeFault == Fault::ResPQKeyId ? 0x1122334455667788LL : 0);
}

void ServerKeyExchange::handleReqDHParams(tl::core::TLstream& message)
{
    tl::MTPReqDHParams request;
    tl::server::read(message, request);
    // p and q are compared as exactly four big-endian bytes and in order, so swapped factors are
    // refused.
    if (!(request.nonce == m_nonce) || !(request.serverNonce == m_serverNonce) ||
        request.p.bytes() != bigEndian(m_p) || request.q.bytes() != bigEndian(m_q) ||
        quint64(request.publicKeyFingerprint.value) != m_server->keyPair().fingerprint()) {
        m_connection->refuse(QStringLiteral("bad req_DH_params"));
        return;
    }
    const QByteArray plain = m_server->keyPair().decrypt(request.encryptedData.bytes());
    // The decrypted block is a zero byte, a 20-byte SHA-1, then the object and its padding from
    // byte 21 on.
    if (plain.size() != 256 || plain.at(0) != 0) {
        m_connection->refuse(QStringLiteral("undecryptable inner data"));
        return;
    }
    tl::core::TLstream inner = streamOf(plain.mid(21) + QByteArray(3, '\0'));
    tl::Ptr<tl::MTPQInnerData> data;
    tl::server::read(inner, data);
    // The hash covers the object without its padding, so the object has to be read first to learn
    // where it ends.
    const qint32 innerSize = data->byteSize();
    if (crypto::sha1(plain.mid(21, innerSize)) != plain.mid(1, 20) || !(data->nonce == m_nonce) ||
        !(data->serverNonce == m_serverNonce)) {
        m_connection->refuse(QStringLiteral("bad inner data"));
        return;
    }
    // Kept for later: the temporary key and the hashes in the final answer are both derived from
    // it.
    m_newNonce = data->newNonce;

    const DevServer::Script& script = m_server->script();
    if (script.serverDHParamsFail) {
        tl::MT_serverDHParamsFail fail;
        fail.nonce = m_nonce;
        fail.serverNonce = m_serverNonce;
        m_connection->sendPlain(fail);
        return;
    }
    // The exponent is kept until the client's half arrives, since the shared key is computed from
    // it.
    m_exponent = QByteArray(256, '\0');
    if (!randomBytes(m_exponent.data(), int(m_exponent.size()))) {
        m_connection->refuse(QStringLiteral("no random bytes"));
        return;
    }
    m_prime = script.dhPrime.isEmpty() ? DhGroup::prime() : script.dhPrime;
    m_g = script.dhGenerator != 0 ? script.dhGenerator : DhGroup::Generator;
    const net::DhExchange::Half own = net::DhExchange::halfWithExponent(m_g, m_prime, m_exponent);
    if (own.error != nullptr) {
        m_connection->refuse(QString::fromLatin1(own.error));
        return;
    }
    tl::MT_serverDHInnerData dh;
    dh.nonce = script.exchangeFault == Fault::InnerNonce ? changed(m_nonce) : m_nonce;
    dh.serverNonce = script.exchangeFault == Fault::InnerServerNonce ? changed(m_serverNonce) : m_serverNonce;
    dh.g = m_g;
    dh.dhPrime = tl::core::TLstring::fromBytes(m_prime);
    // A scripted value replaces only what is sent; the exponent kept for the shared key is
    // unchanged.
    dh.gA = tl::core::TLstring::fromBytes(script.gA.isEmpty() ? own.publicValue : script.gA);
    dh.serverTime = qint32(QDateTime::currentSecsSinceEpoch());

    // Both nonces are known to the client by now, so it can derive the same key and IV. The true
    // nonces are used even when the script spoils the ones sent.
    const net::DhExchange::TemporaryKey tmp =
        net::DhExchange::temporaryKey(bytesOf(m_newNonce.units), bytesOf(m_serverNonce.units));
    m_tmpKey = tmp.key;
    m_tmpIv = tmp.iv;
    tl::core::TLstream serialized;
    dh.toStream(serialized);
    QByteArray hashed = sha1Prefixed(bytesOf(serialized), 16);
    // The hash is spoiled before encryption, so the answer still decrypts and only the client's
    // hash check can notice.
    if (script.exchangeFault == Fault::InnerHash) {
        hashed[0] = char(hashed.at(0) ^ 1);
    }
    const std::optional<QByteArray> encrypted = crypto::aesIgeEncrypt(m_tmpKey, m_tmpIv, hashed);
    if (!encrypted) {
        m_connection->refuse(QStringLiteral("encryption failed"));
        return;
    }
    m_retriesLeft = script.dhGenRetries;
    tl::MT_serverDHParamsOk ok;
    ok.nonce = script.exchangeFault == Fault::ParamsNonce ? changed(m_nonce) : m_nonce;
    ok.serverNonce =
        script.exchangeFault == Fault::ParamsServerNonce ? changed(m_serverNonce) : m_serverNonce;
    ok.encryptedAnswer = tl::core::TLstring::fromBytes(*encrypted);
    m_connection->sendPlain(ok);
}

void ServerKeyExchange::handleSetClientDHParams(tl::core::TLstream& message)
{
    tl::MTPSetClientDHParams request;
    tl::server::read(message, request);
    // An empty temporary key means no DH parameters were prepared on this exchange yet.
    if (!(request.nonce == m_nonce) || !(request.serverNonce == m_serverNonce) || m_tmpKey.isEmpty()) {
        m_connection->refuse(QStringLiteral("bad set_client_DH_params"));
        return;
    }
    const std::optional<QByteArray> plain =
        crypto::aesIgeDecrypt(m_tmpKey, m_tmpIv, request.encryptedData.bytes());
    // At least the 20-byte hash and one 4-byte unit of the object must be there.
    if (!plain || plain->size() < 24) {
        m_connection->refuse(QStringLiteral("undecryptable client DH data"));
        return;
    }
    tl::core::TLstream inner = streamOf(plain->mid(20));
    tl::Ptr<tl::MTClientDHInnerData> data;
    tl::server::read(inner, data);
    if (crypto::sha1(plain->mid(20, data->byteSize())) != plain->left(20) || !(data->nonce == m_nonce) ||
        !net::DhExchange::isAcceptablePublicValue(data->gB.bytes(), m_prime)) {
        m_connection->refuse(QStringLiteral("bad client DH data"));
        return;
    }
    const net::DhExchange::Key shared = net::DhExchange::sharedKey(m_prime, data->gB.bytes(), m_exponent);
    if (shared.error != nullptr) {
        m_connection->refuse(QString::fromLatin1(shared.error));
        return;
    }
    // The number tells the outcomes apart: 1 for ok, 2 for retry, 3 for fail. The scripted fault
    // flips a bit of the finished hash.
    const auto hash = [this, &shared](quint8 number) {
        QByteArray bytes = net::DhExchange::newNonceHash(bytesOf(m_newNonce.units), number, shared.key);
        if (m_server->script().exchangeFault == Fault::DhGenNonceHash) {
            bytes[0] = char(bytes.at(0) ^ 1);
        }
        return int128Of(bytes);
    };
    // A scripted failure wins over any retries left.
    if (m_server->script().dhGenFail) {
        tl::MT_dhGenFail fail;
        fail.newNonceHash3 = hash(3);
        sendDhGen(fail);
        return;
    }
    // With 2 retries scripted, the first two valid client halves are answered with retry and the
    // third with ok. The server's exponent and the temporary key stay the same throughout.
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        tl::MT_dhGenRetry retry;
        retry.newNonceHash2 = hash(2);
        sendDhGen(retry);
        return;
    }
    tl::MT_dhGenOk ok;
    ok.newNonceHash1 = hash(1);
    // The connection takes the key before the ok goes out, since the client may use it as soon as
    // it reads the answer. The signal follows last, and only on this path.
    m_connection->adoptKey(shared.key);
    sendDhGen(ok);
    emit m_server->keyAgreed(base::AuthKey::idOf(shared.key));
}

} // namespace cvd::devserver
