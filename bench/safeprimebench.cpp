#include "net/safeprimeproof.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

namespace {

// The 2048-bit safe prime of RFC 3526 (group 14), in 256 bytes.
QByteArray group14()
{
    BIGNUM* p = BN_get_rfc3526_prime_2048(nullptr);
    QByteArray out(256, '\0');
    BN_bn2binpad(p, reinterpret_cast<unsigned char*>(out.data()), int(out.size()));
    BN_free(p);
    return out;
}

void BM_SafePrimeProof(benchmark::State& state)
{
    const QByteArray prime = group14();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cvd::net::SafePrimeProof::isSafePrime(prime));
    }
}

// The same proof as OpenSSL's primality test of p and of (p - 1) / 2, one after the other.
void BM_OpensslCheckPrimeTwice(benchmark::State& state)
{
    BIGNUM* p = BN_get_rfc3526_prime_2048(nullptr);
    BIGNUM* q = BN_new();
    BN_rshift1(q, p);
    BN_CTX* ctx = BN_CTX_new();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BN_check_prime(p, ctx, nullptr) == 1 &&
                                 BN_check_prime(q, ctx, nullptr) == 1);
    }
    BN_CTX_free(ctx);
    BN_free(q);
    BN_free(p);
}

} // namespace

BENCHMARK(BM_SafePrimeProof)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslCheckPrimeTwice)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
