#pragma once

#include <QByteArrayView>

namespace cvd::net {

// Whether a big-endian odd number p is a safe prime: q = (p - 1) / 2 passes as many Miller-Rabin
// rounds with random bases as OpenSSL's BN_check_prime runs at this size, spread over worker threads
// (the proof no longer waits for one core), and then p is proven prime from q by Pocklington's
// criterion (2^(p - 1) = 1 mod p and 3 does not divide p), one exponentiation instead of a second
// series of rounds.
bool isSafePrime(QByteArrayView prime);

} // namespace cvd::net
