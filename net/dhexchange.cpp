/*
 * Does the big-number work of a 2048-bit Diffie-Hellman exchange on OpenSSL, with every BIGNUM and
 * EVP object held by a unique_ptr. Failures come back as a status, an empty array or a static
 * error text, so a caller checks those before using the data. A prime is accepted first, since the
 * generator test relies on it being a safe prime. drawHalf() then yields an exponent that
 * sharedKey() takes again, both through power(). Proven primes are shared by all threads behind
 * knownMutex.
 */
#include "net/dhexchange.h"

#include "core/applog.h"
#include "core/crypto.h"
#include "core/environment.h"
#include "core/globalconfig.h"
#include "core/randomutils.h"
#include "net/logcategories.h"
#include "net/safeprimeproof.h"
#include "net/safeprimes.h"
#include "tl/core/tlstream.h"

#include <QMutex>
#include <QtEndian>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>
#include <optional>

namespace cvd::net {

namespace {

constexpr int ExponentBits = 2048;
constexpr QLatin1StringView SafePrimesFile("safeprimes");
// Ends the search with an error when a prime and generator keep giving public values outside the
// range.
constexpr int MaxDraws = 16;
constexpr int PublicValueBoundBit = 2048 - 64;

struct BnDeleter
{
    // Wipes the number before freeing it, because secret exponents and shared keys pass through
    // this type.
    void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
struct BnCtxDeleter
{
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
struct PkeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxDeleter
{
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct ParamBldDeleter
{
    void operator()(OSSL_PARAM_BLD* bld) const { OSSL_PARAM_BLD_free(bld); }
};
struct ParamDeleter
{
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};

using Bn = std::unique_ptr<BIGNUM, BnDeleter>;

// Gives null for empty text and for text that is not hexadecimal to its end.
Bn fromHex(const QString& hex)
{
    const QByteArray text = hex.toLatin1();
    if (text.isEmpty()) {
        return nullptr;
    }
    BIGNUM* bn = nullptr;
    // BN_hex2bn returns how many characters it used: "12xz" gives 2 rather than 4, and the number
    // it already allocated has to be freed here.
    if (BN_hex2bn(&bn, text.constData()) != int(text.size())) {
        BN_free(bn);
        return nullptr;
    }
    return Bn(bn);
}

Bn fromBytes(QByteArrayView bytes)
{
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), nullptr));
}

// Big-endian and padded with zeros on the left: 0x0102 in 4 bytes is 00 00 01 02. A number too
// large for the size gives an empty array.
QByteArray toBytes(const BIGNUM* bn, int size)
{
    QByteArray out(size, '\0');
    if (BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), size) != size) {
        return {};
    }
    return out;
}

void logError(const char* text)
{
    log(logcat::NetConn, LogLevel::Error, 0, text);
}

QString safePrimesPath()
{
    const QString& folder = config::appDataPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + SafePrimesFile;
}

} // namespace

DhExchange::RsaStatus DhExchange::rsaEncrypt(const QString& modulusHex, const QString& exponentHex,
                                             QByteArrayView plain, QByteArray* encrypted)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> makeCtx(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldDeleter> builder(OSSL_PARAM_BLD_new());
    if (!makeCtx || !builder || EVP_PKEY_fromdata_init(makeCtx.get()) != 1) {
        return RsaStatus::Init;
    }
    const Bn n = fromHex(modulusHex);
    if (!n) {
        return RsaStatus::Modulus;
    }
    const Bn e = fromHex(exponentHex);
    if (!e) {
        return RsaStatus::Exponent;
    }
    // The builder keeps pointers to n and e rather than copies, so both must live until
    // OSSL_PARAM_BLD_to_param() has run.
    if (BN_num_bytes(n.get()) != RsaSize ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        return RsaStatus::SetKey;
    }
    std::unique_ptr<OSSL_PARAM, ParamDeleter> params(OSSL_PARAM_BLD_to_param(builder.get()));
    EVP_PKEY* rawKey = nullptr;
    if (!params || EVP_PKEY_fromdata(makeCtx.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return RsaStatus::SetKey;
    }
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(rawKey);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) != 1) {
        return RsaStatus::SetKey;
    }
    // Without padding the block has to be as long as the modulus. Its value must also be below the
    // modulus, or the encryption itself fails with the same status. The output argument is written
    // on success alone.
    if (plain.size() != RsaSize) {
        return RsaStatus::Encrypt;
    }
    QByteArray out(RsaSize, '\0');
    size_t outLength = size_t(out.size());
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLength,
                         reinterpret_cast<const unsigned char*>(plain.data()), size_t(plain.size())) != 1 ||
        outLength != size_t(RsaSize)) {
        return RsaStatus::Encrypt;
    }
    *encrypted = out;
    return RsaStatus::Ok;
}

// Returns 0 when either number can't be parsed or the hash fails. Each number is hashed in its
// fewest bytes, so leading zeros in the text make no difference: 65537 goes in as 01 00 01.
quint64 DhExchange::keyFingerprint(const QString& modulusHex, const QString& exponentHex)
{
    const Bn n = fromHex(modulusHex);
    const Bn e = fromHex(exponentHex);
    if (!n || !e) {
        return 0;
    }
    tl::core::TLstream stream;
    stream << toBytes(n.get(), BN_num_bytes(n.get())) << toBytes(e.get(), BN_num_bytes(e.get()));
    const QByteArray digest = crypto::sha1(
        QByteArrayView(reinterpret_cast<const char*>(stream.constData()), stream.writeCursor() * 4));
    if (digest.size() != crypto::Sha1Size) {
        return 0;
    }
    // Starts at byte 12 of the 20-byte digest.
    return qFromLittleEndian<quint64>(digest.constData() + crypto::Sha1Size - 8);
}

QString DhExchange::serverKeyFingerprint()
{
    const quint64 fingerprint =
        keyFingerprint(config::serverPublicKeyModulus(), config::serverPublicKeyExponent());
    return QStringLiteral("%1").arg(fingerprint, 16, 16, QLatin1Char('0'));
}

bool DhExchange::hasPrimeShape(QByteArrayView prime)
{
    // The size is tested first, so an empty view is never indexed.
    return prime.size() == PrimeSize && (quint8(prime[0]) & 0x80) != 0;
}

namespace {

// Guards the object inside knownPrimes(), including its replacement when the folder changes. A
// reference from there may be used only while this is held.
QMutex knownMutex;

// The primes proven safe in the data folder of the moment, read again when that folder changes.
SafePrimes& knownPrimes()
{
    static std::optional<SafePrimes> known;
    const QString path = safePrimesPath();
    if (!known || known->path() != path) {
        known.emplace(path);
    }
    return *known;
}

} // namespace

bool DhExchange::isKnownSafePrime(QByteArrayView prime)
{
    QMutexLocker locker(&knownMutex);
    return hasPrimeShape(prime) && knownPrimes().contains(prime);
}

// Takes the caller's word that the prime is proven; nothing is tested here.
void DhExchange::rememberSafePrime(QByteArrayView prime)
{
    QMutexLocker locker(&knownMutex);
    knownPrimes().remember(prime);
}

// Runs the cheap tests before the costly proof. The mutex is not held during the proof, so other
// threads can look up primes meanwhile; two threads may prove the same prime at once, which costs
// time but gives the same answer. Holding it here would deadlock, as both helpers lock it
// themselves.
bool DhExchange::isAcceptablePrime(QByteArrayView prime)
{
    if (!hasPrimeShape(prime)) {
        return false;
    }
    if (isKnownSafePrime(prime)) {
        return true;
    }
    if (!SafePrimeProof::isSafePrime(prime)) {
        return false;
    }
    rememberSafePrime(prime);
    return true;
}

// Expects a prime that isAcceptablePrime() took: the shortened tests for 2, 3, 6 and 7 use that a
// large safe prime is 3 modulo 4. With p = 23 as a small example, the residues are 7 mod 8, 2 mod
// 3 and 23 mod 24, so 2, 3 and 6 pass; 3 mod 5 and 2 mod 7 refuse 5 and 7.
bool DhExchange::isAcceptableGenerator(qint32 g, QByteArrayView prime)
{
    const Bn p = fromBytes(prime);
    if (!p) {
        return false;
    }
    const auto residue = [&p](BN_ULONG modulus) { return BN_mod_word(p.get(), modulus); };
    switch (g) {
    case 2:
        return residue(8) == 7;
    case 3:
        return residue(3) == 2;
    case 4:
        // 4 is the square of 2, hence a quadratic residue for any odd prime.
        return true;
    case 5: {
        const BN_ULONG r = residue(5);
        return r == 1 || r == 4;
    }
    case 6: {
        const BN_ULONG r = residue(24);
        // At 23 both 2 and 3 are residues; at 19 neither is, and the product of two non-residues
        // is again a residue.
        return r == 19 || r == 23;
    }
    case 7: {
        const BN_ULONG r = residue(7);
        return r == 3 || r == 5 || r == 6;
    }
    default:
        return false;
    }
}

bool DhExchange::isAcceptablePublicValue(QByteArrayView value, QByteArrayView prime)
{
    const Bn v = fromBytes(value);
    const Bn p = fromBytes(prime);
    const Bn bound(BN_new());
    const Bn upper(BN_new());
    // Setting one bit of a fresh zero makes 2^1984. The range shuts out trivial values such as 0,
    // 1 and prime - 1; a prime below the bound makes the upper limit negative, so nothing passes.
    if (!v || !p || !bound || !upper || BN_set_bit(bound.get(), PublicValueBoundBit) != 1 ||
        BN_sub(upper.get(), p.get(), bound.get()) != 1) {
        return false;
    }
    return BN_cmp(v.get(), bound.get()) >= 0 && BN_cmp(v.get(), upper.get()) <= 0;
}

QByteArray DhExchange::newNonceHash(QByteArrayView newNonce, quint8 number, QByteArrayView authKey)
{
    const QByteArray keyHash = crypto::sha1(authKey);
    const QByteArray digest = crypto::sha1(newNonce.toByteArray() + char(number) + keyHash.left(8));
    return digest.size() == crypto::Sha1Size ? digest.right(16) : QByteArray();
}

DhExchange::Half DhExchange::drawHalf(qint32 g, QByteArrayView prime)
{
    Half result;
    for (int draw = 0; draw < MaxDraws; ++draw) {
        QByteArray exponent(ExponentBits / 8, '\0');
        if (!randomBytes(exponent.data(), int(exponent.size()))) {
            result.error = "BN_rand() failed";
            logError(result.error);
            return result;
        }
        // Forces the full 2048-bit length whatever the random bytes were.
        exponent[0] = char(quint8(exponent[0]) | 0x80);
        result = halfWithExponent(g, prime, exponent);
        if (result.error != nullptr || isAcceptablePublicValue(result.publicValue, prime)) {
            return result;
        }
    }
    // Drops the last refused exponent and public value, so that the error comes with no usable
    // half.
    result = Half();
    result.error = "DH value check failed";
    return result;
}

namespace {

// base^exponent mod prime in `size` bytes, or in the fewest with a size of 0; the error is logged.
QByteArray power(const Bn& base, QByteArrayView prime, QByteArrayView exponent, int size, const char** error)
{
    std::unique_ptr<BN_CTX, BnCtxDeleter> ctx(BN_CTX_new());
    if (!ctx) {
        *error = "BN_CTX_new() failed";
        logError(*error);
        return {};
    }
    const Bn b = fromBytes(exponent);
    const Bn p = fromBytes(prime);
    // The base is checked here too, which lets callers pass the result of fromBytes() straight in.
    if (!b || !p || !base) {
        *error = "BN_bin2bn() failed";
        logError(*error);
        return {};
    }
    const Bn value(BN_new());
    if (!value || BN_mod_exp(value.get(), base.get(), b.get(), p.get(), ctx.get()) != 1) {
        *error = "BN_mod_exp() failed";
        logError(*error);
        return {};
    }
    QByteArray out = toBytes(value.get(), size > 0 ? size : BN_num_bytes(value.get()));
    // With a size of 0, an empty result is the number zero and no error. drawHalf() then reads it
    // back as zero, finds it below the range and draws again.
    if (out.isEmpty() && size > 0) {
        *error = "BN_bn2bin() failed";
        logError(*error);
    }
    return out;
}

} // namespace

// Checks neither the generator nor the range of the result; drawHalf() does the latter for its own
// draws. The exponent is filled in even when the power fails.
DhExchange::Half DhExchange::halfWithExponent(qint32 g, QByteArrayView prime, QByteArrayView exponent)
{
    quint8 gBytes[4];
    qToBigEndian(quint32(g), gBytes);
    Half result;
    result.exponent = exponent.toByteArray();
    result.publicValue = power(fromBytes(QByteArrayView(reinterpret_cast<const char*>(gBytes), 4)), prime,
                               exponent, 0, &result.error);
    return result;
}

DhExchange::Key DhExchange::sharedKey(QByteArrayView prime, QByteArrayView otherPublic,
                                      QByteArrayView exponent)
{
    Key result;
    // The fixed width matters because newNonceHash() hashes the key bytes: a value with a zero top
    // byte would otherwise shrink to 255 bytes and hash differently from a padded copy. The other
    // side's value is not range-checked here.
    result.key = power(fromBytes(otherPublic), prime, exponent, int(PrimeSize), &result.error);
    return result;
}

DhExchange::TemporaryKey DhExchange::temporaryKey(QByteArrayView newNonce, QByteArrayView serverNonce)
{
    const QByteArray nn = newNonce.toByteArray();
    const QByteArray sn = serverNonce.toByteArray();
    const QByteArray hashA = crypto::sha1(nn + sn);
    const QByteArray hashB = crypto::sha1(sn + nn);
    const QByteArray hashC = crypto::sha1(nn + nn);
    TemporaryKey result;
    // A failed hash or a new nonce under 4 bytes leaves both key and IV empty.
    if (hashA.size() != crypto::Sha1Size || hashB.size() != crypto::Sha1Size ||
        hashC.size() != crypto::Sha1Size || nn.size() < 4) {
        return result;
    }
    // hashB is split without overlap: its first 12 bytes complete the key (20 + 12 = 32) and its
    // last 8 open the IV (8 + 20 + 4 = 32).
    result.key = hashA + hashB.left(12);
    result.iv = hashB.mid(12, 8) + hashC + nn.left(4);
    return result;
}

} // namespace cvd::net
