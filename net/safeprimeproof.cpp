#include "net/safeprimeproof.h"

#include <QtGlobal>

#include <openssl/bn.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace cvd::net {

namespace {

// BN_check_prime's rounds for numbers of up to 2048 bits: a composite passes with a chance below
// 2^-128.
constexpr int Rounds = 64;
constexpr unsigned MaxWorkers = 8;

struct BnDeleter
{
    void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
struct BnCtxDeleter
{
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
struct MontDeleter
{
    void operator()(BN_MONT_CTX* mont) const { BN_MONT_CTX_free(mont); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;

// Runs rounds of Miller-Rabin on the odd n > 3 until one shows n composite or another worker did.
void millerRabin(const BIGNUM* n, int rounds, std::atomic<bool>* composite)
{
    const std::unique_ptr<BN_CTX, BnCtxDeleter> ctx(BN_CTX_new());
    const std::unique_ptr<BN_MONT_CTX, MontDeleter> mont(BN_MONT_CTX_new());
    const Bn nMinus1(BN_dup(n));
    const Bn d(BN_new());
    const Bn range(BN_dup(n));
    const Bn a(BN_new());
    const Bn x(BN_new());
    if (!ctx || !mont || !nMinus1 || !d || !range || !a || !x || BN_MONT_CTX_set(mont.get(), n, ctx.get()) != 1 ||
        BN_sub_word(nMinus1.get(), 1) != 1 || BN_sub_word(range.get(), 3) != 1) {
        composite->store(true);
        return;
    }
    int s = 0;
    while (!BN_is_bit_set(nMinus1.get(), s)) {
        ++s;
    }
    if (BN_rshift(d.get(), nMinus1.get(), s) != 1) {
        composite->store(true);
        return;
    }
    for (int round = 0; round < rounds && !composite->load(); ++round) {
        // A base in [2, n - 2].
        if (BN_priv_rand_range(a.get(), range.get()) != 1 || BN_add_word(a.get(), 2) != 1 ||
            BN_mod_exp_mont(x.get(), a.get(), d.get(), n, ctx.get(), mont.get()) != 1) {
            composite->store(true);
            return;
        }
        if (BN_is_one(x.get()) || BN_cmp(x.get(), nMinus1.get()) == 0) {
            continue;
        }
        bool passed = false;
        for (int j = 1; j < s && !passed; ++j) {
            if (BN_mod_sqr(x.get(), x.get(), n, ctx.get()) != 1) {
                composite->store(true);
                return;
            }
            passed = BN_cmp(x.get(), nMinus1.get()) == 0;
        }
        if (!passed) {
            composite->store(true);
            return;
        }
    }
}

} // namespace

bool isSafePrime(QByteArrayView prime)
{
    const Bn p(BN_bin2bn(reinterpret_cast<const unsigned char*>(prime.data()), int(prime.size()), nullptr));
    const Bn q(BN_new());
    const Bn two(BN_new());
    const Bn pMinus1(BN_new());
    const Bn power(BN_new());
    const std::unique_ptr<BN_CTX, BnCtxDeleter> ctx(BN_CTX_new());
    if (!p || !q || !two || !pMinus1 || !power || !ctx || BN_num_bits(p.get()) < 16 || !BN_is_odd(p.get()) ||
        BN_mod_word(p.get(), 3) == 0 || BN_rshift1(q.get(), p.get()) != 1 || !BN_is_odd(q.get())) {
        return false;
    }
    const unsigned workers = qBound(1u, std::thread::hardware_concurrency(), MaxWorkers);
    const int share = (Rounds + int(workers) - 1) / int(workers);
    std::atomic<bool> composite = false;
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) {
        threads.emplace_back(millerRabin, q.get(), share, &composite);
    }
    millerRabin(q.get(), share, &composite);
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (composite.load()) {
        return false;
    }
    // Pocklington with the prime factor q of p - 1 = 2q, q > sqrt(p), and a = 2: gcd(2^2 - 1, p) = 1
    // holds, as 3 does not divide p.
    return BN_set_word(two.get(), 2) == 1 && BN_sub(pMinus1.get(), p.get(), BN_value_one()) == 1 &&
           BN_mod_exp(power.get(), two.get(), pMinus1.get(), p.get(), ctx.get()) == 1 && BN_is_one(power.get());
}

} // namespace cvd::net
