#pragma once

#include <QByteArray>

namespace cvd::devserver {

// The Diffie-Hellman group of the back end: the published 2048-bit safe prime of RFC 3526
// (group 14) with the generator 2.
class DhGroup
{
public:
    static constexpr qint32 Generator = 2;

    // 256 big-endian bytes.
    static QByteArray prime();
};

} // namespace cvd::devserver
