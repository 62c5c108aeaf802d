#pragma once

#include <QByteArray>
#include <QImage>

namespace cvd::devserver {

// The demo's recordings, made at start: a short uncompressed AVI of a landscape whose sun rises
// (a marker square shows from its first second until shortly before its middle, so a player that
// runs can be told from the stills a program shows of it: its first frame and its middle one), and
// voice messages as plain PCM tones of a given length.
class DemoRecordings
{
public:
    static constexpr int VideoWidth = 160;
    static constexpr int VideoHeight = 96;
    static constexpr int VideoFps = 6;
    static constexpr int VideoSeconds = 6;
    // The colour of the square in the frames from the first second to shortly before the middle.
    static constexpr QRgb MarkerColour = 0xff00e5ff;

    // The frame of the video at `index`, 0 to VideoFps * VideoSeconds - 1.
    static QImage videoFrame(int index);
    // The whole video as an AVI file of 24-bit frames, its rows bottom-up, with its index.
    static QByteArray video();
    // A mono 16 kHz, 16-bit WAV file of a tone at `hertz` lasting `seconds`.
    static QByteArray voice(int seconds, int hertz);
};

} // namespace cvd::devserver
