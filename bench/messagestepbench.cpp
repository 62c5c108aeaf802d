#include "bench/opensslreference.h"
#include "net/messagecipher.h"
#include "net/sessiondata.h"

#include <benchmark/benchmark.h>

#include <openssl/sha.h>

using cvd::bench::randomBytes;
using cvd::net::MessageCipher;
using cvd::net::SessionData;
using tl::core::TLstream;

namespace {

constexpr qint32 MessageBytes = 4096;
constexpr qint32 HeaderBytes = 32;
constexpr qint64 Salt = 0x1122334455667788;
constexpr qint64 SessionId = 0x0102030405060708;
constexpr qint64 KeyId = 0x7766554433221100;

const QByteArray& authKey()
{
    static const QByteArray bytes = randomBytes(256, 11);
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
    const QByteArray body = randomBytes(MessageBytes - HeaderBytes, 11);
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
        const MessageCipher::Incoming incoming = MessageCipher::decrypt(packet, authKey(), KeyId, data, 0);
        if (incoming.check != MessageCipher::Check::Accepted) {
            state.SkipWithError("message refused");
            break;
        }
        benchmark::DoNotOptimize(incoming.plaintext.constData());
    }
    setBytes(state);
}

// The same work in OpenSSL's parts, with CBC encryption standing for IGE: SHA-1 of the message, the
// four SHA-1 of the key derivation, AES-256 over the message.
void BM_OpensslStepParts(benchmark::State& state)
{
    const QByteArray message = randomBytes(MessageBytes, 11);
    const QByteArray derivationInput = randomBytes(48, 11);
    QByteArray out(MessageBytes, Qt::Uninitialized);
    unsigned char digest[SHA_DIGEST_LENGTH];
    const cvd::bench::CipherCtx ctx(EVP_CIPHER_CTX_new());
    const char* key = authKey().constData();
    for (auto _ : state) {
        SHA1(reinterpret_cast<const unsigned char*>(message.constData()), MessageBytes, digest);
        for (int i = 0; i < 4; ++i) {
            SHA1(reinterpret_cast<const unsigned char*>(derivationInput.constData()), 48, digest);
        }
        if (!cvd::bench::cbcEncrypt(ctx.get(), key, key + 32, message, out.data())) {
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
