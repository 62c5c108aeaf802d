#pragma once

#include <QByteArray>

// A GIF of two 2 x 2 frames of one colour each, written out by hand: header, global colour table
// of two entries, then per frame a graphic control extension and an image with its LZW data.
inline QByteArray twoFrameGif()
{
    QByteArray gif("GIF89a", 6);
    gif += QByteArray::fromHex("02000200"
                               "80"
                               "00"
                               "00");
    gif += QByteArray::fromHex("ff0000"
                               "0000ff");
    gif += QByteArray::fromHex("21ff0b") + QByteArray("NETSCAPE2.0") +
           QByteArray::fromHex("03010000"
                               "00");
    // LZW with code size 2: clear, four pixels of the colour, end; the fourth code is 4 bits wide.
    for (const char* data : {"02030400050"
                             "0",
                             "02034c120500"}) {
        gif += QByteArray::fromHex("21f904"
                                   "000a00"
                                   "00"
                                   "00");
        gif += QByteArray::fromHex("2c"
                                   "00000000"
                                   "02000200"
                                   "00");
        gif += QByteArray::fromHex(data);
    }
    gif += ";";
    return gif;
}
