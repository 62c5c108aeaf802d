/*
 * Measures the throughput of the AES-IGE and SHA-1 functions of cvd::crypto beside OpenSSL's CBC
 * and SHA-1 at the same buffer sizes. Inputs are made before the timed loop, and setBytes turns
 * the iteration count into a byte rate after it. The IGE runs share igeBench and differ just in
 * engine and direction; the ciphers all use the fixed-seed key() and iv().
 */
#include "bench/opensslreference.h"
#include "core/aesige.h"
#include "core/crypto.h"

#include <benchmark/benchmark.h>

#include <openssl/sha.h>

using cvd::bench::randomBytes;
using namespace cvd::crypto;

namespace {

const QByteArray& key()
{
    static const QByteArray bytes = randomBytes(32, 7);
    return bytes;
}

const QByteArray& iv()
{
    // IGE chains on two earlier blocks, so it needs 32 bytes; CBC uses the first 16 of them.
    static const QByteArray bytes = randomBytes(32, 8);
    return bytes;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    // Whole 16-byte AES blocks, from 4 (64 bytes) to 65536 (1 MiB), since neither mode can process
    // a partial block without padding.
    bench->Arg(64)->Arg(1024)->Arg(16 * 1024)->Arg(1024 * 1024);
}

void setBytes(benchmark::State& state)
{
    // Call it after the loop, when iterations() is final: 1000 iterations at 1024 bytes count as
    // 1024000.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void igeBench(benchmark::State& state, AesEngine engine, bool encrypt)
{
    const QByteArray data = randomBytes(state.range(0), 7);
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

// OpenSSL's CBC encryption chains the blocks as IGE does: the limit to measure IGE against.
void BM_OpensslCbcEncrypt(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0), 7);
    // Reused by every iteration, while igeBench gets a new array each time. It is exactly the
    // input's size, which leaves no room for a padding block.
    QByteArray out(data.size(), Qt::Uninitialized);
    const cvd::bench::CipherCtx ctx(EVP_CIPHER_CTX_new());
    for (auto _ : state) {
        if (!cvd::bench::cbcEncrypt(ctx.get(), key().constData(), iv().constData(), data, out.data())) {
            state.SkipWithError("EVP failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(out.constData());
    }
    setBytes(state);
}

void BM_Sha1(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0), 7);
    for (auto _ : state) {
        const QByteArray digest = sha1(data);
        benchmark::DoNotOptimize(digest.constData());
    }
    setBytes(state);
}

void BM_OpensslSha1(benchmark::State& state)
{
    const QByteArray data = randomBytes(state.range(0), 7);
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
