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

// A looping GIF of the given count of 1 x 1 frames, black and white in turn, each shown for
// the delay in hundredths of a second (Qt shows delays below 2 as 10): the smallest file that
// holds very many frames. Qt's reader draws them into a picture of the screen's size.
inline QByteArray tinyFramesGif(int frames, quint16 delay, quint16 screenWidth = 1, quint16 screenHeight = 1)
{
    // The screen, with a global table of two colours.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    qToLittleEndian<quint16>(screenWidth, gif.data() + 6);
    qToLittleEndian<quint16>(screenHeight, gif.data() + 8);
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        QByteArray control("\x21\xf9\x04\x00\x00\x00\x00\x00", 8);
        qToLittleEndian<quint16>(delay, control.data() + 4);
        gif += control;
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // LZW of minimum code size 2: clear, the pixel's index, end.
        gif += i % 2 == 0 ? QByteArray("\x02\x02\x44\x01\x00", 5) : QByteArray("\x02\x02\x4c\x01\x00", 5);
    }
    return gif + ';';
}
