#include "net/safeprimeproof.h"

#include <QMetaObject>
#include <QtGlobal>

#include <openssl/bn.h>

#include <array>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace cvd::net {

namespace {

// BN_check_prime's rounds for numbers of up to 2048 bits: a composite passes with a chance below
// 2^-128.
constexpr int Rounds = 64;
// Job 0 is Pocklington's exponentiation, jobs 1 to Rounds the rounds.
constexpr int Jobs = Rounds + 1;
constexpr unsigned MaxWorkers = 16;
// p and q are at least this large, so no small prime of the trial division equals them.
constexpr int MinBits = 16;

constexpr int SieveLimit = 2048;

constexpr std::array<bool, SieveLimit> sieve()
{
    std::array<bool, SieveLimit> composite{};
    for (int n = 2; n * n < SieveLimit; ++n) {
        if (!composite[std::size_t(n)]) {
            for (int multiple = n * n; multiple < SieveLimit; multiple += n) {
                composite[std::size_t(multiple)] = true;
            }
        }
    }
    return composite;
}

constexpr std::size_t oddPrimeCount()
{
    const std::array<bool, SieveLimit> composite = sieve();
    std::size_t count = 0;
    for (int n = 3; n < SieveLimit; n += 2) {
        count += composite[std::size_t(n)] ? 0 : 1;
    }
    return count;
}

// The odd primes below SieveLimit.
constexpr auto OddPrimes = [] {
    const std::array<bool, SieveLimit> composite = sieve();
    std::array<BN_ULONG, oddPrimeCount()> primes{};
    std::size_t at = 0;
    for (int n = 3; n < SieveLimit; n += 2) {
        if (!composite[std::size_t(n)]) {
            primes[at++] = static_cast<BN_ULONG>(n);
        }
    }
    return primes;
}();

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
using BnCtx = std::unique_ptr<BN_CTX, BnCtxDeleter>;
using Mont = std::unique_ptr<BN_MONT_CTX, MontDeleter>;

// What one worker keeps between its jobs.
struct Worker
{
    BnCtx ctx{BN_CTX_new()};
    Mont montQ;
    Mont montP;
    Bn base{BN_new()};
    Bn x{BN_new()};
};

} // namespace

struct SafePrimeProof::Work
{
    BIGNUM* p = BN_new();
    BIGNUM* q = BN_new();
    BIGNUM* pMinus1 = BN_new();
    BIGNUM* qMinus1 = BN_new();
    // q - 1 = d * 2^s with d odd.
    BIGNUM* d = BN_new();
    int s = 0;
    // Bases are drawn below q - 3, then moved into [2, q - 2].
    BIGNUM* baseRange = BN_new();
    BIGNUM* two = BN_new();

    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work()
    {
        for (BIGNUM* bn : {p, q, pMinus1, qMinus1, d, baseRange, two}) {
            BN_free(bn);
        }
    }

    std::atomic<int> next{0};
    std::atomic<bool> composite{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> running{0};
    std::vector<std::thread> threads;

    // False when p is not of the shape or a small prime divides p or q: no job needs to run.
    bool prepare(QByteArrayView prime);
    bool runJob(int job, Worker& worker) const;
    // Takes jobs until none is left or one failed, then ends as one of the running.
    void work(SafePrimeProof* proof);
    // The last of the running to end tells the verdict to the proof, if there is one.
    void end(SafePrimeProof* proof);
    // Safe when every job ran and none failed.
    bool safe() const { return !composite.load() && next.load() >= Jobs; }
};

bool SafePrimeProof::Work::prepare(QByteArrayView prime)
{
    if (!p || !q || !pMinus1 || !qMinus1 || !d || !baseRange || !two ||
        !BN_bin2bn(reinterpret_cast<const unsigned char*>(prime.data()), int(prime.size()), p) ||
        BN_num_bits(p) < MinBits + 1 || !BN_is_odd(p) || BN_rshift1(q, p) != 1 || !BN_is_odd(q)) {
        return false;
    }
    // A small prime r divides q when q = 0 mod r, and p = 2q + 1 when 2 (q mod r) + 1 = 0 mod r.
    for (const BN_ULONG r : OddPrimes) {
        const BN_ULONG residue = BN_mod_word(q, r);
        if (residue == static_cast<BN_ULONG>(-1) || residue == 0 || (2 * residue + 1) % r == 0) {
            return false;
        }
    }
    if (!BN_copy(pMinus1, p) || BN_sub_word(pMinus1, 1) != 1 || !BN_copy(qMinus1, q) ||
        BN_sub_word(qMinus1, 1) != 1 || !BN_copy(baseRange, q) || BN_sub_word(baseRange, 3) != 1 ||
        BN_set_word(two, 2) != 1) {
        return false;
    }
    while (!BN_is_bit_set(qMinus1, s)) {
        ++s;
    }
    return BN_rshift(d, qMinus1, s) == 1;
}

bool SafePrimeProof::Work::runJob(int job, Worker& worker) const
{
    if (!worker.ctx || !worker.base || !worker.x) {
        return false;
    }
    if (job == 0) {
        // Pocklington with the prime factor q of p - 1 = 2q, q > sqrt(p), and a = 2:
        // gcd(2^2 - 1, p) = 1 holds, as the trial division found 3 not dividing p.
        worker.montP.reset(BN_MONT_CTX_new());
        return worker.montP && BN_MONT_CTX_set(worker.montP.get(), p, worker.ctx.get()) == 1 &&
               BN_mod_exp_mont(worker.x.get(), two, pMinus1, p, worker.ctx.get(), worker.montP.get()) == 1 &&
               BN_is_one(worker.x.get());
    }
    if (!worker.montQ) {
        worker.montQ.reset(BN_MONT_CTX_new());
        if (!worker.montQ || BN_MONT_CTX_set(worker.montQ.get(), q, worker.ctx.get()) != 1) {
            worker.montQ.reset();
            return false;
        }
    }
    BIGNUM* x = worker.x.get();
    if (BN_priv_rand_range(worker.base.get(), baseRange) != 1 || BN_add_word(worker.base.get(), 2) != 1 ||
        BN_mod_exp_mont(x, worker.base.get(), d, q, worker.ctx.get(), worker.montQ.get()) != 1) {
        return false;
    }
    if (BN_is_one(x) || BN_cmp(x, qMinus1) == 0) {
        return true;
    }
    for (int j = 1; j < s; ++j) {
        if (BN_mod_sqr(x, x, q, worker.ctx.get()) != 1) {
            return false;
        }
        if (BN_cmp(x, qMinus1) == 0) {
            return true;
        }
    }
    return false;
}

void SafePrimeProof::Work::work(SafePrimeProof* proof)
{
    Worker worker;
    while (!stopped.load() && !composite.load()) {
        const int job = next.fetch_add(1);
        if (job >= Jobs) {
            break;
        }
        if (!runJob(job, worker)) {
            composite.store(true);
        }
    }
    end(proof);
}

void SafePrimeProof::Work::end(SafePrimeProof* proof)
{
    if (running.fetch_sub(1) != 1 || proof == nullptr || stopped.load()) {
        return;
    }
    // The destructor waits for the workers, so the proof is alive here; a verdict still queued
    // when it goes is dropped with it.
    const bool verdict = safe();
    QMetaObject::invokeMethod(
        proof, [proof, verdict] { emit proof->finished(verdict); }, Qt::QueuedConnection);
}

namespace {

std::atomic<unsigned> g_maxWorkerThreads{MaxWorkers};

unsigned workerCount()
{
    return qMin(qBound(1u, std::thread::hardware_concurrency(), MaxWorkers), g_maxWorkerThreads.load());
}

} // namespace

SafePrimeProof::SafePrimeProof()
    : m_work(std::make_unique<Work>())
{}

std::unique_ptr<SafePrimeProof> SafePrimeProof::start(QByteArrayView prime)
{
    std::unique_ptr<SafePrimeProof> proof(new SafePrimeProof());
    if (!proof->m_work->prepare(prime)) {
        return nullptr;
    }
    proof->startWorkers();
    return proof;
}

void SafePrimeProof::startWorkers()
{
    // This thread counts as one of the running until every worker has started, so no worker tells
    // a verdict before the others are there.
    m_work->running.store(1);
    const unsigned workers = workerCount();
    for (unsigned i = 0; i < workers; ++i) {
        m_work->running.fetch_add(1);
        try {
            m_work->threads.emplace_back([this] { m_work->work(this); });
        } catch (const std::system_error&) {
            m_work->running.fetch_sub(1);
            break;
        }
    }
    if (m_work->threads.empty()) {
        // No thread could start: the jobs run here rather than end undone as a refusal.
        m_work->work(this);
    } else {
        m_work->end(this);
    }
}

void SafePrimeProof::setMaxWorkerThreads(unsigned threads)
{
    g_maxWorkerThreads.store(threads);
}

SafePrimeProof::~SafePrimeProof()
{
    m_work->stopped.store(true);
    for (std::thread& thread : m_work->threads) {
        thread.join();
    }
}

bool SafePrimeProof::isSafePrime(QByteArrayView prime)
{
    Work work;
    if (!work.prepare(prime)) {
        return false;
    }
    const unsigned workers = qMax(1u, workerCount());
    work.running.store(int(workers));
    for (unsigned i = 1; i < workers; ++i) {
        try {
            work.threads.emplace_back([&work] { work.work(nullptr); });
        } catch (const std::system_error&) {
            work.running.fetch_sub(int(workers - i));
            break;
        }
    }
    work.work(nullptr);
    for (std::thread& thread : work.threads) {
        thread.join();
    }
    return work.safe();
}

} // namespace cvd::net
