#include "core/aesige.h"
#include "core/crypto.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

using namespace cvd::crypto;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

const QByteArray& key()
{
    static const QByteArray bytes = randomBytes(32);
    return bytes;
}

const QByteArray& iv()
{
    static const QByteArray bytes = randomBytes(32);
    return bytes;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(64)->Arg(1024)->Arg(16 * 1024)->Arg(1024 * 1024);
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void igeBench(benchmark::State& state, AesEngine engine, bool encrypt)
{
    const QByteArray data = randomBytes(state.range(0));
    for (auto _ : state) {
        const std::optional<QByteArray> out = aesIge(engine, encrypt, key(), iv(), data);
        benchmark::DoNotOptimize(out->constData());
    }
    setBytes(state);
}

// What aesIgeEncrypt/aesIgeDecrypt use on this CPU.
void BM_IgeEncrypt(benchmark::State& state)
{
    igeBench(state, preferredAesEngine(), true);
}

void BM_IgeDecrypt(benchmark::State& state)
{
    igeBench(state, preferredAesEngine(), false);
}

// The per-block fallback of CPUs without AES instructions.
void BM_IgeEncryptEvp(benchmark::State& state)
{
    igeBench(state, AesEngine::Evp, true);
}

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// OpenSSL's CBC encryption chains the blocks as IGE does: the limit to measure IGE against.
void BM_OpensslCbcEncrypt(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0));
    QByteArray out(data.size(), Qt::Uninitialized);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    for (auto _ : state) {
        int written = 0;
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                               reinterpret_cast<const unsigned char*>(key().constData()),
                               reinterpret_cast<const unsigned char*>(iv().constData())) != 1 ||
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
            EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written, in,
                              int(data.size())) != 1) {
            state.SkipWithError("EVP failed");
            break;
        }
        benchmark::DoNotOptimize(out.constData());
    }
    setBytes(state);
}

void BM_Sha1(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0));
    for (auto _ : state) {
        const QByteArray digest = sha1(data);
        benchmark::DoNotOptimize(digest.constData());
    }
    setBytes(state);
}

void BM_OpensslSha1(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0));
    unsigned char digest[SHA_DIGEST_LENGTH];
    for (auto _ : state) {
        SHA1(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    setBytes(state);
}

} // namespace

BENCHMARK(BM_IgeEncrypt)->Apply(sizes);
BENCHMARK(BM_IgeDecrypt)->Apply(sizes);
BENCHMARK(BM_IgeEncryptEvp)->Apply(sizes);
BENCHMARK(BM_OpensslCbcEncrypt)->Apply(sizes);
BENCHMARK(BM_Sha1)->Apply(sizes);
BENCHMARK(BM_OpensslSha1)->Apply(sizes);

BENCHMARK_MAIN();
