#pragma once

#include <QByteArray>
#include <QtEndian>

// The animation fixture with its frame delays set to 100, 200, 300 ... ms, the n-th in each
// graphic control extension; the count of extensions found is returned through frames.
inline QByteArray withRisingDelays(QByteArray gif, int* frames)
{
    int n = 0;
    for (qsizetype at = gif.indexOf("\x21\xf9\x04"); at >= 0; at = gif.indexOf("\x21\xf9\x04", at + 8)) {
        ++n;
        qToLittleEndian<quint16>(quint16(n * 10), gif.data() + at + 4);
    }
    *frames = n;
    return gif;
}
