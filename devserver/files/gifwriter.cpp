/*
 * Writes a GIF89a file into a byte array: header, palette, looping extension, then for each frame
 * a control block, a descriptor and its pixels as LZW codes. The codes keep one fixed width, which
 * holds as long as the decoder's table is cleared in time.
 */
#include "devserver/files/gifwriter.h"

namespace cvd::devserver {

namespace {

constexpr int MinimumCodeSize = 8;
// Literals take 8 bits, but the clear and end codes, 256 and 257, need a ninth.
constexpr int CodeWidth = MinimumCodeSize + 1;
constexpr quint32 ClearCode = 1u << MinimumCodeSize;
constexpr quint32 EndCode = ClearCode + 1;
// After a clear the table grows by one entry a literal from the second on; it reaches 512
// entries (ten-bit codes) after 255.
constexpr int LiteralsPerClear = 250;

// GIF numbers are 16 bits, low byte first: 300 becomes 2c 01. Higher bits are dropped.
void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

class BitWriter
{
public:
    // Codes are packed from the lowest bit up. At most 7 bits wait between calls, so 16 are held
    // at once. After a clear code one bit remains; pixel 5 then gives 5 << 1 | 1 = 11 as the next
    // byte.
    void write(quint32 code)
    {
        m_bits |= code << m_count;
        m_count += CodeWidth;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // The last byte is filled up with zero bits.
    QByteArray finish()
    {
        if (m_count > 0) {
            m_bytes.append(char(m_bits & 0xff));
        }
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

// Four pixels make six codes with the clear and the end: 54 bits, so 7 bytes.
QByteArray imageData(const QByteArray& pixels)
{
    BitWriter writer;
    // Starting at the limit makes the first code a clear one; the next comes before pixel 251.
    int sinceClear = LiteralsPerClear;
    for (const char pixel : pixels) {
        if (sinceClear == LiteralsPerClear) {
            writer.write(ClearCode);
            sinceClear = 0;
        }
        // char may be signed, and without the cast index 200 would turn into a huge code.
        writer.write(quint8(pixel));
        ++sinceClear;
    }
    writer.write(EndCode);
    return writer.finish();
}

} // namespace

QByteArray writeGif(int width, int height, const QList<quint32>& palette, const QList<QByteArray>& frames,
                    int delayCs)
{
    QByteArray out("GIF89a");
    appendWord(out, width);
    appendWord(out, height);
    // A global table of 256 colours, 8 bits a primary.
    out.append(char(0xf7));
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        // A shorter palette is filled up with black so that the table has the 256 entries the
        // header announces; colours past 256 are ignored.
        const quint32 colour = i < palette.size() ? palette[i] : 0;
        out.append(char((colour >> 16) & 0xff));
        out.append(char((colour >> 8) & 0xff));
        out.append(char(colour & 0xff));
    }
    out.append(QByteArray::fromHex("21ff0b"));
    out.append("NETSCAPE2.0");
    out.append(QByteArray::fromHex("0301000000"));
    for (const QByteArray& frame : frames) {
        // Graphic control: each frame replaces the one before, no transparency.
        out.append(QByteArray::fromHex("21f90404"));
        appendWord(out, delayCs);
        out.append(QByteArray::fromHex("0000"));
        out.append(char(0x2c));
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, width);
        appendWord(out, height);
        out.append(char(0));
        out.append(char(MinimumCodeSize));
        // Bytes past the frame's area are dropped.
        const QByteArray data = imageData(frame.left(qsizetype(width) * height));
        // A block's length must fit one byte: 600 bytes go out as 255, 255 and 90. The zero length
        // after the loop ends the image.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(';');
    return out;
}

} // namespace cvd::devserver
