#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <memory>

namespace cvd::net {

// The proof that a big-endian odd number p is a safe prime, on worker threads: first trial division
// of p and of q = (p - 1) / 2 by the small primes, then, as jobs the workers take one at a time, as
// many Miller-Rabin rounds of q with random bases as OpenSSL's BN_check_prime runs at this size and
// Pocklington's criterion for p from the prime factor q of p - 1 (2^(p - 1) = 1 mod p, 3 not
// dividing p), which proves p prime once q is. The first job that fails ends the proof.
class SafePrimeProof : public QObject
{
    Q_OBJECT

public:
    // Starts the proof on workers, whose verdict `finished` tells on the proof's thread, queued;
    // null when the trial division already refuses the number.
    static std::unique_ptr<SafePrimeProof> start(QByteArrayView prime);
    // Stops the workers at their next job and waits for them; a proof stopped so tells nothing.
    ~SafePrimeProof() override;

    // The same proof with the calling thread among the workers, answered when it ends.
    static bool isSafePrime(QByteArrayView prime);
    // At most this many threads a proof starts (at most 16, one per core); with none the jobs
    // run on the thread that starts the proof.
    static void setMaxWorkerThreads(unsigned threads);

signals:
    void finished(bool safe);

private:
    SafePrimeProof();
    void startWorkers();

    struct Work;
    std::unique_ptr<Work> m_work;
};

} // namespace cvd::net
