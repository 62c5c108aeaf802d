#pragma once

#include <QByteArray>

namespace cvd {

struct PQFactors
{
    bool found = false;
    quint64 p = 0;
    quint64 q = 0;
};

// The bytes as a big-endian number; 0 for more than 8 bytes.
quint64 bigEndianToUInt64(const QByteArray& bytes);

QByteArray uint32ToBigEndian(qint32 value);

// Splits the server's odd product pq into p <= q. The input comes from a peer that is not yet
// authenticated, so the work is bounded. An odd prime n up to 8589934587 gives (1, n), as the
// difference-of-squares search it replaces did; even input, larger primes and numbers not split
// within the bound give found == false.
PQFactors factorPQ(quint64 n);

} // namespace cvd
