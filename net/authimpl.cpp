/*
 * Runs the key exchange as a small state machine. initDH() sends the first request, then
 * handleMsg() passes each answer to the handler of the current stage, which checks the nonces,
 * sends the next request and moves the stage on. The nonces, the temporary AES key and the
 * server's DH values are kept between answers. The exchange finishes when two things have both
 * happened, in either order: the server's final answer was accepted and the prime is proven. The
 * owner sends the messages and hears of a step that the proof, not a packet, brought about.
 */
#include "net/authimpl.h"

#include "core/applog.h"
#include "core/clock.h"
#include "core/crypto.h"
#include "core/environment.h"
#include "core/keyexchangemath.h"
#include "core/randomutils.h"
#include "net/connectionimpl.h"
#include "net/dhexchange.h"
#include "net/logcategories.h"
#include "net/safeprimeproof.h"
#include "tl/core/tllong.h"
#include "tl/generated/tl.h"

#include <QThreadPool>

#include <cstring>

namespace cvd::net {

namespace {

// The buffer has 65 units of 4 bytes, 260 in all. The inner data starts at byte 24, after 4 bytes
// and a 20-byte SHA-1, and may run to byte 259: 24 + 235.
constexpr qint32 RsaBufferUnits = 65;
constexpr qint32 RsaInnerOffset = 24;
constexpr qint32 MaxPQInnerSize = 235;
constexpr const char* BadPrimeText = "bad DH prime: not a 2048-bit safe prime";

// A view into the stream's own storage, not a copy, so it holds only while that storage stays in
// place. Offset and length are in bytes, while the stream's cursors count units of four.
QByteArrayView bytesOf(const tl::core::TLstream& stream, qint32 fromByte, qint32 length)
{
    return QByteArrayView(reinterpret_cast<const char*>(stream.constData()) + fromByte, length);
}

template <std::size_t N> QByteArray bytesOf(const std::array<quint32, N>& units)
{
    return QByteArray(reinterpret_cast<const char*>(units.data()), qsizetype(N * 4));
}

template <std::size_t N> [[nodiscard]] bool fillRandom(std::array<quint32, N>& units)
{
    return randomBytes(units.data(), int(N * 4));
}

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::NetConn, LogLevel::Error, 0, parts...);
}

template <typename... Parts> void logContinuation(const Parts&... parts)
{
    AppLog::instance()->write(logcat::NetConn, LogLevel::Error, false, 0, parts...);
}

// Null for None and for unknown values, which setStage() then logs as an error.
const char* stageText(qint32 stage)
{
    switch (stage) {
    case AuthImpl::InitDH:
        return "auth initDH";
    case AuthImpl::WaitServerDH:
        return "auth waitServerDH";
    case AuthImpl::WaitResponseToClientDH:
        return "auth waitResponseToClientDH";
    case AuthImpl::Finished:
        return "auth finished";
    case AuthImpl::Failed:
        return "auth failed";
    default:
        return nullptr;
    }
}

} // namespace

AuthImpl::AuthImpl(ConnectionImpl* owner)
    : m_owner(owner)
    , m_authKey(base::AuthKeyPtr::create())
{
    // A constructor can't return a failure, so the result is kept for initDH() to report. The
    // server nonce and the new nonce drawn here are replaced when the first answer is handled.
    m_randomOk = fillRandom(m_nonce.units) && fillRandom(m_serverNonce.units) && fillRandom(m_newNonce.units);
}

AuthImpl::~AuthImpl() = default;

void AuthImpl::setStage(Stage stage)
{
    m_stage = stage;
    if (const char* text = stageText(stage)) {
        log(logcat::NetConn, LogLevel::Info, 1, text);
    } else {
        logError("auth stage: unknown");
    }
}

bool AuthImpl::initDH()
{
    if (!m_randomOk) {
        logError("AuthImpl::initDH() no random bytes for the nonces");
        setStage(Failed);
        return false;
    }
    setStage(InitDH);
    m_owner->sendPlainMessage(tl::Ptr<tl::MTPReqPq>::create(m_nonce));
    return true;
}

bool AuthImpl::handleMsg(tl::core::TLstream& packet)
{
    // Plain messages carry a zero key id, read here as two units; anything else fails the
    // exchange.
    const quint32 keyLow = packet.readOneUnit();
    const quint32 keyHigh = packet.readOneUnit();
    if (keyLow != 0 || keyHigh != 0) {
        logError("AuthImpl::handleMsg() msg authkeyid should be 0");
        setStage(Failed);
        return false;
    }
    // Three more header units are skipped so that the stream stands at the answer itself.
    for (int unit = 0; unit < 3; ++unit) {
        packet.readOneUnit();
    }
    // With the stage masked as None, a further message lands in the default branch and fails the
    // exchange, even one that comes while the proof is still running.
    bool ok = false;
    // After the server's final answer nothing more is expected, also while the proof runs.
    switch (m_answered ? None : m_stage) {
    case InitDH:
        ok = processInitDH(*tl::MTResPQ::create(packet));
        break;
    case WaitServerDH:
        ok = processServerDH(*tl::MTServerDHParams::create(packet));
        break;
    case WaitResponseToClientDH:
        ok = processResponseToClientDH(*tl::MTDhGen::create(packet));
        break;
    default:
        logError("AuthImpl::handleMsg() unknown state");
        break;
    }
    // The handlers only return false; the Failed stage is set here for all of them. On success
    // they have already set the stage themselves where it changes.
    if (!ok) {
        setStage(Failed);
    }
    return ok;
}

bool AuthImpl::processInitDH(tl::MTResPQ& resPQ)
{
    if (!(resPQ.nonce == m_nonce)) {
        logError("processInitDH() invalid client nonce received");
        logContinuation("  nonce:", m_nonce.toHexString());
        logContinuation("  nonce received:", resPQ.nonce.toHexString());
        return false;
    }
    // Two checks on the key: the configured fingerprint must belong to the configured key, and the
    // server must list that fingerprint among those it accepts.
    const QString configured = config::serverPublicKeyFingerprint();
    if (configured.compare(DhExchange::serverKeyFingerprint(), Qt::CaseInsensitive) != 0) {
        logError("the configured server key fingerprint does not match the configured server key");
        return false;
    }
    const tl::core::TLlong fingerprint = tl::core::TLlong::fromHexBigEndian(configured);
    if (!resPQ.serverPublicKeyFingerprints.contains(fingerprint)) {
        logError("unable to find public key fingerprint");
        logContinuation(QStringLiteral("local fingerprint: %1 %2")
                            .arg(quint32(quint64(fingerprint.value)), 8, 16, QLatin1Char('0'))
                            .arg(quint32(quint64(fingerprint.value) >> 32), 8, 16, QLatin1Char('0')));
        return false;
    }
    const quint64 pq = bigEndianToUInt64(resPQ.pq.bytes());
    const PQFactors factors = factorPQ(pq);
    // A factor of 1 is no split, and q has to fit the 32 bits it is encoded in below.
    if (!factors.found || factors.p <= 1 || factors.q > 0xffffffffu) {
        logError("unable to find prime factors");
        logContinuation("pq:", pq);
        return false;
    }
    // From here on the server's nonce is fixed: later answers and the decrypted inner data must
    // repeat it.
    m_serverNonce = resPQ.serverNonce;
    // The new nonce leaves only inside the RSA-encrypted data. The temporary AES key and the
    // hashes that confirm the final answer both depend on it.
    if (!fillRandom(m_newNonce.units)) {
        logError("processInitDH() no random bytes for the new nonce");
        return false;
    }

    const tl::core::TLstring p = tl::core::TLstring::fromBytes(uint32ToBigEndian(qint32(factors.p)));
    const tl::core::TLstring q = tl::core::TLstring::fromBytes(uint32ToBigEndian(qint32(factors.q)));
    tl::MT_pQInnerData inner;
    inner.pq = resPQ.pq;
    inner.p = p;
    inner.q = q;
    inner.nonce = m_nonce;
    inner.serverNonce = m_serverNonce;
    inner.newNonce = m_newNonce;
    const qint32 innerSize = inner.byteSize();
    if (innerSize > MaxPQInnerSize) {
        logError("pqInnerData size too big:", innerSize);
        return false;
    }

    tl::core::TLstream buffer;
    buffer.resize(RsaBufferUnits);
    // The cursor counts units, so byte 24 is unit 6. The gap in front is filled with the digest
    // once the inner data is written.
    buffer.moveWriteCursor(RsaInnerOffset / 4);
    inner.toStream(buffer);
    char* bytes = buffer.data();
    const QByteArray digest = crypto::sha1(bytesOf(buffer, RsaInnerOffset, innerSize));
    if (digest.size() != crypto::Sha1Size) {
        logError("RSA: init");
        return false;
    }
    std::memcpy(bytes + 4, digest.constData(), size_t(digest.size()));
    const qint32 randomFrom = RsaInnerOffset + innerSize;
    // Random padding fills up to byte 259. An inner size of 200 starts it at byte 224 and needs 35
    // bytes; the largest size, 235, needs none.
    const qint32 randomLength = 259 - randomFrom;
    if (randomLength > 0 && !randomBytes(bytes + randomFrom, randomLength)) {
        logError("processInitDH() no random bytes for the padding");
        return false;
    }

    QByteArray encrypted;
    // The encrypted block starts at byte 3, one byte before the digest.
    switch (DhExchange::rsaEncrypt(config::serverPublicKeyModulus(), config::serverPublicKeyExponent(),
                                   bytesOf(buffer, 3, DhExchange::RsaSize), &encrypted)) {
    case DhExchange::RsaStatus::Ok:
        break;
    case DhExchange::RsaStatus::Init:
        logError("RSA: init");
        return false;
    case DhExchange::RsaStatus::Modulus:
        logError("RSA: unable to convert public key to BN");
        return false;
    case DhExchange::RsaStatus::Exponent:
        logError("RSA: unable to convert public key to BN (e)");
        return false;
    case DhExchange::RsaStatus::SetKey:
        logError("RSA: unable to set public key");
        return false;
    case DhExchange::RsaStatus::Encrypt:
        logError("RSA: encryption failed");
        return false;
    }

    // The stage moves before the request goes out, so that the answer finds the right handler.
    setStage(WaitServerDH);
    m_owner->sendPlainMessage(tl::Ptr<tl::MTPReqDHParams>::create(m_nonce, m_serverNonce, p, q, fingerprint,
                                                                  tl::core::TLstring::fromBytes(encrypted)));
    return true;
}

bool AuthImpl::processServerDH(tl::MTServerDHParams& params)
{
    tl::MT_serverDHParamsOk* ok = params.asServerDHParamsOk();
    if (ok == nullptr) {
        logError("AuthImpl::processServerDH bad serverDHParams");
        return false;
    }
    if (!(ok->nonce == m_nonce)) {
        logError("bad client nonce");
        return false;
    }
    if (!(ok->serverNonce == m_serverNonce)) {
        logError("bad server nonce");
        return false;
    }
    // Both sides can derive this key from the two nonces. It is kept in members because
    // sendClientDH() encrypts with it too, on retries as well.
    const DhExchange::TemporaryKey tmp =
        DhExchange::temporaryKey(bytesOf(m_newNonce.units), bytesOf(m_serverNonce.units));
    m_tmpAesKey = tmp.key;
    m_tmpAesIv = tmp.iv;

    const QByteArray& encrypted = ok->encryptedAnswer.bytes();
    const std::optional<QByteArray> plain =
        encrypted.isEmpty() ? std::nullopt : crypto::aesIgeDecrypt(m_tmpAesKey, m_tmpAesIv, encrypted);
    // The least useful answer is the 20-byte digest and one unit of data, 24 bytes.
    if (!plain || plain->size() < crypto::Sha1Size + 4) {
        logError("AuthImpl::processServerDH bad encrypted answer");
        return false;
    }
    tl::core::TLstream decrypted;
    decrypted.resize(qint32(plain->size() / 4));
    std::memcpy(decrypted.data(), plain->constData(), size_t(plain->size()));
    decrypted.moveReadCursor(crypto::Sha1Size / 4);
    const tl::Ptr<tl::MTServerDHInnerData> inner = tl::MTServerDHInnerData::create(decrypted);

    // The decrypted answer may end in padding that the digest does not cover. Serializing the
    // decoded object again yields just the bytes to hash, without having to know the padding's
    // length.
    tl::core::TLstream serialized;
    inner->toStream(serialized);
    if (crypto::sha1(bytesOf(serialized, 0, serialized.writeCursor() * 4)) != plain->left(crypto::Sha1Size)) {
        logError("decrypted sha1 != calculated sha1");
        return false;
    }
    if (!(inner->nonce == m_nonce)) {
        logError("bad client nonce in the DH inner data");
        return false;
    }
    if (!(inner->serverNonce == m_serverNonce)) {
        logError("bad server nonce in the DH inner data");
        return false;
    }
    // A prime this installation has not proven yet is proven on workers while the exchange goes
    // on; the key is taken only once the proof has said yes.
    const QByteArray& prime = inner->dhPrime.bytes();
    m_primeProven = DhExchange::isKnownSafePrime(prime);
    if (!m_primeProven) {
        // The shape test comes first, so no proof is started for a prime that fails it.
        m_proof = DhExchange::hasPrimeShape(prime) ? SafePrimeProof::start(prime) : nullptr;
        if (!m_proof) {
            logError(BadPrimeText);
            return false;
        }
        // The proof is sender and context at once and belongs to this object, so the connection
        // goes when the proof is destroyed.
        QObject::connect(m_proof.get(), &SafePrimeProof::finished, m_proof.get(),
                         [this](bool safe) { onPrimeProof(safe); });
    }
    if (!DhExchange::isAcceptableGenerator(inner->g, prime)) {
        logError("bad DH generator:", qint32(inner->g));
        return false;
    }
    if (!DhExchange::isAcceptablePublicValue(inner->gA.bytes(), prime)) {
        logError("bad DH value g_a: out of range");
        return false;
    }
    // The clock and the DH members are touched only after all the checks above have passed.
    Clock::instance().setServerTime(inner->serverTime);
    m_g = inner->g;
    m_dhPrime = inner->dhPrime;
    m_gA = inner->gA;
    m_retries = 0;
    return sendClientDH();
}

// Brings in the proof's verdict outside handleMsg(), so the owner has to be told by a call. In any
// other stage, for instance after a failure, the verdict is dropped.
void AuthImpl::onPrimeProof(bool safe)
{
    if (m_stage != WaitResponseToClientDH) {
        return;
    }
    if (!safe) {
        logError(BadPrimeText);
        setStage(Failed);
        // The owner may end this exchange: nothing follows the call.
        m_owner->keyExchangeStepped(false);
        return;
    }
    // If the server's answer is still to come, this flag lets processResponseToClientDH() finish
    // the exchange. The worker below gets its own copy of the prime and doesn't touch this object.
    m_primeProven = true;
    log(logcat::NetConn, LogLevel::Info, 1, "auth prime proven");
    // Written to disk beside the rest of the exchange.
    QThreadPool::globalInstance()->start(
        [prime = m_dhPrime.bytes()] { DhExchange::rememberSafePrime(prime); });
    if (m_answered) {
        setStage(Finished);
        m_owner->keyExchangeStepped(true);
    }
}

bool AuthImpl::sendClientDH()
{
    // The count includes the first sending: sendings 1 to 3 go through, a fourth fails the
    // exchange.
    if (++m_retries > MaxClientDHSendings) {
        logError("DH exchange, too many retries");
        return false;
    }
    DhExchange::Half half = DhExchange::drawHalf(m_g, m_dhPrime.bytes());
    if (half.error != nullptr) {
        logError("error during BN calculations");
        return false;
    }
    tl::MT_clientDHInnerData inner;
    inner.nonce = m_nonce;
    inner.serverNonce = m_serverNonce;
    inner.retryId = 0;
    inner.gB = tl::core::TLstring::fromBytes(half.publicValue);
    const qint32 innerSize = inner.byteSize();
    tl::core::TLstream buffer;
    // Digest and inner data are rounded up to whole 16-byte AES blocks, then counted in units. For
    // 304 bytes, 339 / 16 * 4 gives 84 units, or 336 bytes, which hold the 324 needed.
    buffer.resize((innerSize + 35) / 16 * 4);
    buffer.moveWriteCursor(crypto::Sha1Size / 4);
    inner.toStream(buffer);
    const QByteArray digest = crypto::sha1(bytesOf(buffer, crypto::Sha1Size, innerSize));
    // The digest's size is checked only further down, so the copy is limited to what is there.
    std::memcpy(buffer.data(), digest.constData(), size_t(qMin<qsizetype>(digest.size(), crypto::Sha1Size)));
    const std::optional<QByteArray> encrypted =
        crypto::aesIgeEncrypt(m_tmpAesKey, m_tmpAesIv, bytesOf(buffer, 0, buffer.byteSize()));
    if (!encrypted || digest.size() != crypto::Sha1Size) {
        logError("error during BN calculations");
        return false;
    }
    setStage(WaitResponseToClientDH);
    m_owner->sendPlainMessage(tl::Ptr<tl::MTPSetClientDHParams>::create(
        m_nonce, m_serverNonce, tl::core::TLstring::fromBytes(*encrypted)));
    // The shared key is made while the server makes its own.
    const DhExchange::Key shared = DhExchange::sharedKey(m_dhPrime.bytes(), m_gA.bytes(), half.exponent);
    // The private exponent has served its purpose once the key is computed, and is overwritten
    // before any return.
    half.exponent.fill('\0');
    if (shared.error != nullptr) {
        logError("error during BN calculations");
        return false;
    }
    // The key is set before the server confirms it, since checking the answer's hash needs it; a
    // retry replaces it. It counts as agreed only in the Finished stage.
    m_authKey = base::AuthKeyPtr::create(shared.key);
    return true;
}

bool AuthImpl::processResponseToClientDH(tl::MTDhGen& answer)
{
    if (!(answer.nonce == m_nonce) || !(answer.serverNonce == m_serverNonce)) {
        logError("processResponseToClientDH() invalid data received");
        return false;
    }
    // Each kind of answer proves itself by a hash over the new nonce, its own number (1 ok, 2
    // retry, 3 fail) and the key made here.
    const auto hashMatches = [this](const tl::core::TLint128& hash, quint8 number) {
        if (DhExchange::newNonceHash(bytesOf(m_newNonce.units), number, m_authKey->key()) ==
            bytesOf(hash.units)) {
            return true;
        }
        logError("processResponseToClientDH() bad new nonce hash");
        return false;
    };
    // The result is false either way; the hash only decides which error is logged.
    if (tl::MT_dhGenFail* fail = answer.asDhGenFail()) {
        if (hashMatches(fail->newNonceHash3, 3)) {
            logError("DH exchange failed");
        }
        return false;
    }
    if (tl::MT_dhGenRetry* retry = answer.asDhGenRetry()) {
        // The hash must be checked first, because sendClientDH() replaces the key it is checked
        // against.
        return hashMatches(retry->newNonceHash2, 2) && sendClientDH();
    }
    if (tl::MT_dhGenOk* ok = answer.asDhGenOk()) {
        if (!hashMatches(ok->newNonceHash1, 1)) {
            return false;
        }
        // Without the proof the stage stays at WaitResponseToClientDH and onPrimeProof() finishes
        // later. A true result therefore doesn't mean that the key is ready; stage() tells.
        m_answered = true;
        if (m_primeProven) {
            setStage(Finished);
        }
        return true;
    }
    logError("DH exchange, unknown answer");
    return false;
}

} // namespace cvd::net
