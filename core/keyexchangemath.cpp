/*
 * Splits a 64-bit number into two factors and converts integers to and from big-endian bytes.
 * factorPQ takes the cheap cases first: even numbers, squares, then primes by isPrime. What is
 * left is an odd composite, which brentFactor tries to split with up to RhoAttempts different
 * constants. Products go through 128 bits, so they don't overflow before the modulus is taken.
 */
#include "core/keyexchangemath.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace cvd {

namespace {

__extension__ typedef unsigned __int128 UInt128;

// The largest n for which the old search reached d = (n + 1) / 2, the split 1 * n of a prime.
constexpr quint64 LargestPrimeSplit = 2ull * 4294967294ull - 1;
constexpr int RhoAttempts = 8;
constexpr quint64 RhoStepsPerAttempt = 1ull << 22;
constexpr quint64 RhoBatch = 128;

quint64 mulMod(quint64 a, quint64 b, quint64 m)
{
    return quint64(UInt128(a) * b % m);
}

quint64 powMod(quint64 base, quint64 exp, quint64 m)
{
    quint64 result = 1 % m;
    base %= m;
    while (exp) {
        if (exp & 1) {
            result = mulMod(result, base, m);
        }
        base = mulMod(base, base, m);
        exp >>= 1;
    }
    return result;
}

// Deterministic Miller-Rabin for every 64-bit number.
bool isPrime(quint64 n)
{
    constexpr quint64 Bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) {
        return false;
    }
    for (quint64 p : Bases) {
        if (n % p == 0) {
            return n == p;
        }
    }
    // n - 1 is written as d * 2^s with d odd; 41 gives d = 5 and s = 3. Multiples of the bases
    // returned above, so no base is 0 modulo n here.
    quint64 d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    for (quint64 a : Bases) {
        quint64 x = powMod(a, d, n);
        if (x == 1 || x == n - 1) {
            continue;
        }
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = mulMod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) {
            return false;
        }
    }
    return true;
}

quint64 isqrt(quint64 n)
{
    // A double holds 53 bits, so the root may be slightly off: 2^64 - 1 starts at 4294967296 and
    // is lowered to 4294967295.
    quint64 r = quint64(std::sqrt(double(n)));
    while (r > 0 && UInt128(r) * r > n) {
        --r;
    }
    while (UInt128(r + 1) * (r + 1) <= n) {
        ++r;
    }
    return r;
}

quint64 absDiff(quint64 a, quint64 b)
{
    return a > b ? a - b : b - a;
}

// Pollard's rho with Brent's cycle search and batched gcds; a non-trivial factor or nothing.
std::optional<quint64> brentFactor(quint64 n, quint64 c)
{
    const auto f = [n, c](quint64 x) { return quint64((UInt128(x) * x + c) % n); };
    quint64 y = 2;
    quint64 x = y;
    quint64 ys = y;
    quint64 g = 1;
    quint64 product = 1;
    quint64 steps = 0;
    for (quint64 r = 1; g == 1; r <<= 1) {
        x = y;
        for (quint64 i = 0; i < r; ++i) {
            y = f(y);
        }
        // Differences are multiplied up so that one gcd serves as many as 128 of them; ys keeps
        // the batch's start for a replay.
        for (quint64 k = 0; k < r && g == 1; k += RhoBatch) {
            ys = y;
            const quint64 batch = std::min(RhoBatch, r - k);
            for (quint64 i = 0; i < batch; ++i) {
                y = f(y);
                product = mulMod(product, absDiff(x, y), n);
            }
            g = std::gcd(product, n);
            steps += batch;
        }
        // Looked at after a full round; with r doubling, an attempt ends at 8388607 counted steps
        // at the latest.
        if (steps > RhoStepsPerAttempt) {
            return std::nullopt;
        }
    }
    if (g == n) {
        // The batch overshot: step through it one value at a time.
        for (quint64 i = 0; i < RhoBatch && (g == 1 || g == n); ++i) {
            ys = f(ys);
            g = std::gcd(absDiff(x, ys), n);
        }
    }
    if (g == 1 || g == n) {
        return std::nullopt;
    }
    return g;
}

} // namespace

quint64 bigEndianToUInt64(const QByteArray& bytes)
{
    if (bytes.size() > 8) {
        return 0;
    }
    quint64 value = 0;
    for (char byte : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended; 01 00 gives 256, no bytes
        // give 0.
        value = (value << 8) | quint8(byte);
    }
    return value;
}

QByteArray uint32ToBigEndian(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

PQFactors factorPQ(quint64 n)
{
    PQFactors result;
    if ((n & 1) == 0) {
        return result;
    }
    const quint64 root = isqrt(n);
    // 49 gives (7, 7) here and 1 gives (1, 1), so neither reaches the search.
    if (root * root == n) {
        return {true, root, root};
    }
    if (isPrime(n)) {
        if (n <= LargestPrimeSplit) {
            result = {true, 1, n};
        }
        return result;
    }
    for (quint64 c = 1; c <= RhoAttempts; ++c) {
        // For 15 with c = 1, y goes 2, 5, 11; |2 - 11| = 9 and gcd(9, 15) = 3, so the result is
        // (3, 5).
        if (const std::optional<quint64> factor = brentFactor(n, c)) {
            const quint64 other = n / *factor;
            return {true, std::min(*factor, other), std::max(*factor, other)};
        }
    }
    return result;
}

} // namespace cvd
