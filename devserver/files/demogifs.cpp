/*
 * Draws a fixed set of small two-colour animations pixel by pixel, encodes them as GIFs and lists
 * them in a catalogue whose files the pinned host serves. start() must succeed before host() or
 * catalogue() is of use, since the server and the catalogue are created there.
 */
#include "devserver/files/demogifs.h"

#include "devserver/files/gifwriter.h"

#include <QUrl>

#include <cmath>
#include <numbers>

namespace cvd::devserver {

namespace {

struct Look
{
    const char* names;
    quint32 background;
    quint32 figure;
};

constexpr Look Looks[DemoGifs::Count] = {
    {"cat waving", 0xffe0b2, 0xef6c00},
    {"cat jumping", 0xe1f5fe, 0x0277bd},
    {"sleepy cat", 0xede7f6, 0x4527a0},
    {"dog running", 0xe8f5e9, 0x2e7d32},
    {"happy dog", 0xfff9c4, 0xf9a825},
    {"thumbs up yes", 0xe0f7fa, 0x00838f},
    {"party", 0xfce4ec, 0xc2185b},
    {"hello wave", 0xf1f8e9, 0x558b2f},
    {"thank you thanks", 0xefebe9, 0x5d4037},
    {"coffee morning", 0xfbe9e7, 0x6d4c41},
    {"rain weather", 0xeceff1, 0x37474f},
    {"dance", 0xf3e5f5, 0x8e24aa},
};

// Frame `frame` of GIF `index`: a disc that slides, a square that bounces or stripes that move,
// by the index, palette index 1 on 0.
QByteArray frameOf(int index, int frame)
{
    const int w = DemoGifs::Width;
    const int h = DemoGifs::Height;
    QByteArray pixels(qsizetype(w) * h, char(0));
    // With a width of 120 and 4 frames the step is 0, 30, 60 and 90.
    const int step = frame * w / DemoGifs::Frames;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool figure = false;
            switch (index % 3) {
            case 0: {
                // The centre moves from x = 15 to 105, so with radius 15 the disc stays within the
                // width.
                const int dx = x - (15 + step);
                const int dy = y - h / 2;
                figure = dx * dx + dy * dy <= 15 * 15;
                break;
            }
            // Half a sine wave lifts the square: its top is at 50, 22, 10 and 22 in the four
            // frames.
            case 1: {
                const int top =
                    h - 30 - int(std::lround(40.0 * std::sin(std::numbers::pi * frame / DemoGifs::Frames)));
                figure = x >= w / 2 - 12 && x < w / 2 + 12 && y >= top && y < top + 24;
                break;
            }
            default:
                // Diagonal stripes 10 pixels wide; a step of 30 is three stripes, so the colours
                // swap with each frame.
                figure = ((x + y + step) / 10) % 2 == 0;
                break;
            }
            if (figure) {
                pixels[qsizetype(y) * w + x] = char(1);
            }
        }
    }
    return pixels;
}

} // namespace

DemoGifs::DemoGifs(FixtureTable* fixtures)
    : m_fixtures(fixtures)
{}

bool DemoGifs::start()
{
    if (!m_host.start()) {
        return false;
    }
    m_catalogue = std::make_unique<GifCatalogue>(m_fixtures, m_host.files());
    for (int i = 0; i < Count; ++i) {
        QList<QByteArray> frames;
        for (int f = 0; f < Frames; ++f) {
            frames.append(frameOf(i, f));
        }
        // The palette order must match frameOf(), where 0 is background and 1 is figure.
        m_catalogue->add(QStringLiteral("demo%1").arg(i + 1), QString::fromLatin1(Looks[i].names),
                         writeGif(Width, Height, {Looks[i].background, Looks[i].figure}, frames, 20), Width,
                         Height, false);
    }
    return true;
}

QString DemoGifs::host() const
{
    return QUrl(m_host.server()->baseUrl()).host();
}

} // namespace cvd::devserver
