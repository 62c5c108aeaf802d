#include "net/messagecipher.h"
#include "net/sessiondata.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

using cvd::net::MessageCipher;
using cvd::net::SessionData;
using tl::core::TLstream;

namespace {

constexpr qint32 MessageBytes = 4096;
constexpr qint32 HeaderBytes = 32;
constexpr qint64 Salt = 0x1122334455667788;
constexpr qint64 SessionId = 0x0102030405060708;
constexpr qint64 KeyId = 0x7766554433221100;

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator random(11);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

const QByteArray& authKey()
{
    static const QByteArray bytes = randomBytes(256);
    return bytes;
}

void appendLong(TLstream& stream, qint64 value)
{
    stream << qint32(value) << qint32(value >> 32);
}

// A whole message of 4 KiB: salt, session, message id, sequence number, length and a body that
// needs no padding.
TLstream plaintext()
{
    TLstream stream;
    appendLong(stream, Salt);
    appendLong(stream, SessionId);
    appendLong(stream, 0x65000000'00000004);
    stream << 1 << (MessageBytes - HeaderBytes);
    const QByteArray body = randomBytes(MessageBytes - HeaderBytes);
    for (qsizetype i = 0; i < body.size(); i += 4) {
        stream << *reinterpret_cast<const qint32*>(body.constData() + i);
    }
    return stream;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * MessageBytes);
}

// Message key, key and IV derivation, IGE encryption.
void BM_EncryptMessage(benchmark::State& state)
{
    const TLstream text = plaintext();
    for (auto _ : state) {
        const auto packet =
            MessageCipher::encrypt(authKey(), text, MessageBytes, MessageCipher::ClientOffset);
        benchmark::DoNotOptimize(packet->constData());
    }
    setBytes(state);
}

// Key and IV derivation, IGE decryption, the identity checks and the message key check.
void BM_DecryptMessage(benchmark::State& state)
{
    const auto sealed =
        MessageCipher::encrypt(authKey(), plaintext(), MessageBytes, MessageCipher::ServerOffset);
    TLstream packet;
    appendLong(packet, KeyId);
    for (qint32 i = 0; i < sealed->size(); ++i) {
        packet << qint32((*sealed)[i]);
    }
    SessionData data(1);
    data.serverSalt = Salt;
    data.sessionId = SessionId;
    for (auto _ : state) {
        const MessageCipher::Incoming incoming = MessageCipher::decrypt(packet, authKey(), KeyId, data);
        if (incoming.check != MessageCipher::Check::Accepted) {
            state.SkipWithError("message refused");
            break;
        }
        benchmark::DoNotOptimize(incoming.plaintext.constData());
    }
    setBytes(state);
}

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The same work in OpenSSL's parts, with CBC encryption standing for IGE: SHA-1 of the message, the
// four SHA-1 of the key derivation, AES-256 over the message.
void BM_OpensslStepParts(benchmark::State& state)
{
    const QByteArray message = randomBytes(MessageBytes);
    const QByteArray derivationInput = randomBytes(48);
    QByteArray out(MessageBytes, Qt::Uninitialized);
    unsigned char digest[SHA_DIGEST_LENGTH];
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    const auto* key = reinterpret_cast<const unsigned char*>(authKey().constData());
    for (auto _ : state) {
        SHA1(reinterpret_cast<const unsigned char*>(message.constData()), MessageBytes, digest);
        for (int i = 0; i < 4; ++i) {
            SHA1(reinterpret_cast<const unsigned char*>(derivationInput.constData()), 48, digest);
        }
        int written = 0;
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, key + 32) != 1 ||
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
            EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              MessageBytes) != 1) {
            state.SkipWithError("EVP failed");
            break;
        }
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(out.constData());
    }
    setBytes(state);
}

} // namespace

BENCHMARK(BM_EncryptMessage);
BENCHMARK(BM_DecryptMessage);
BENCHMARK(BM_OpensslStepParts);

BENCHMARK_MAIN();
