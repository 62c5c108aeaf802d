/*
 * Reads and writes masked frames. A caller repeats read() as bytes arrive: m_remaining below zero
 * selects the header, above zero the payload, and both steps leave their outcome in m_state. The
 * mask index runs on from the length into the first payload bytes, so unmasking must follow the
 * order on the wire. After a complete or failed packet, reset() has to come before the next read.
 * The write side is static and keeps no state between packets.
 */
#include "net/packetreader.h"

#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/randomutils.h"
#include "net/logcategories.h"

#include <QIODevice>
#include <QRandomGenerator>

#include <cstring>

namespace cvd::net {

namespace {

constexpr qint64 HeaderBytes = 9;
constexpr quint8 LongForm = 0x7f;
constexpr quint8 LongestShortForm = 126;
constexpr qint64 MaskedPayloadBytes = 8;
constexpr qint64 LongestUnitCount = 0xffffff;

std::array<quint8, 4> randomMask()
{
    std::array<quint8, 4> mask{};
    if (!randomBytes(mask.data(), int(mask.size()))) {
        // The mask only scrambles the frame; any value keeps it valid.
        const quint32 value = QRandomGenerator::system()->generate();
        std::memcpy(mask.data(), &value, mask.size());
    }
    return mask;
}

void logError(const char* text)
{
    log(logcat::NetProto, LogLevel::Error, 0, text);
}

} // namespace

PacketReader::PacketReader()
    : m_mask(randomMask())
{}

int PacketReader::read(QIODevice* device)
{
    if (m_remaining < 0) {
        return readHeader(device);
    }
    if (m_remaining > 0) {
        return readPayload(device);
    }
    logError("PacketReader: nothing to read");
    return fail();
}

int PacketReader::readHeader(QIODevice* device)
{
    // Nothing is consumed until nine bytes are there, so a header is never split: the long form
    // takes 4 + 1 + 3 = 8, and the smallest frame, with one unit of payload, is 4 + 1 + 4 = 9.
    if (device->bytesAvailable() < HeaderBytes) {
        return m_state;
    }
    if (device->read(reinterpret_cast<char*>(m_mask.data()), 4) != 4) {
        logError("PacketReader: read failed");
        return fail();
    }
    char marker = 0;
    if (!device->getChar(&marker)) {
        logError("PacketReader: read failed");
        return fail();
    }
    const quint8 first = unmask(quint8(marker));
    qint64 units = 0;
    if (first == LongForm) {
        std::array<quint8, 3> count{};
        if (device->read(reinterpret_cast<char*>(count.data()), 3) != 3) {
            logError("PacketReader: read failed");
            return fail();
        }
        for (size_t i = 0; i < count.size(); ++i) {
            // The count is little-endian: unmasked bytes 0x80, 0x01, 0x00 give 128 + 256 = 384
            // units, or 1536 bytes.
            units |= qint64(unmask(count[i])) << (8 * i);
        }
        if (units == 0 || units * 4 >= config::publishedMaxPacketLength()) {
            log(logcat::NetProto, LogLevel::Error, 0, "PacketReader: incorrect packet length:", units * 4);
            return fail();
        }
    } else if (first >= 1 && first <= LongestShortForm) {
        units = first;
    } else {
        logError("PacketReader: incgorrect size marker");
        return fail();
    }
    // The stream is sized in units of four bytes, while the two counters below run in bytes.
    m_buffer.resize(qint32(units));
    m_received = 0;
    m_remaining = units * 4;
    m_state = ReadingPayload;
    return m_state;
}

int PacketReader::readPayload(QIODevice* device)
{
    // Takes no more than has arrived: of 1536 bytes with 1000 at hand, 536 remain and the state
    // stays ReadingPayload.
    const qint64 count = qMin(m_remaining, device->bytesAvailable());
    if (device->read(m_buffer.data() + m_received, count) != count) {
        logError("PacketReader: read failed");
        return fail();
    }
    m_remaining -= count;
    m_received += count;
    if (m_remaining == 0) {
        auto* bytes = reinterpret_cast<quint8*>(m_buffer.data());
        // Done once the payload is whole, so that the index advances once per byte however the
        // data was split. A one-unit payload has just 4 bytes to unmask.
        const qint64 masked = qMin(MaskedPayloadBytes, m_received);
        for (qint64 i = 0; i < masked; ++i) {
            bytes[i] = unmask(bytes[i]);
        }
        m_state = Complete;
    }
    return m_state;
}

int PacketReader::fail()
{
    m_state = Failed;
    return m_state;
}

bool PacketReader::isProtocolError() const
{
    return m_state == Complete && m_buffer.size() == 1;
}

void PacketReader::reset()
{
    m_received = 0;
    m_remaining = -1;
    m_state = Idle;
    m_mask = randomMask();
    // The next frame counts its mask from the first byte again.
    m_maskIndex = 0;
    m_buffer.rewind();
}

void PacketReader::writePreamble(QIODevice* device)
{
    const std::array<quint8, 4> mask = randomMask();
    std::array<char, HeaderBytes> preamble{};
    for (size_t i = 0; i < mask.size(); ++i) {
        preamble[1 + i] = char(mask[i]);
        preamble[5 + i] = char(mask[i]); // a zero unit, masked
    }
    device->write(preamble.data(), qint64(preamble.size()));
}

bool PacketReader::writePacket(QIODevice* device, const tl::core::TLstream& message, qint64 keyId)
{
    // Two more units for the 8-byte key id ahead of the message.
    const qint64 units = qint64(message.size()) + 2;
    if (units > LongestUnitCount) {
        log(logcat::NetProto, LogLevel::Error, 0, "PacketReader: packet too long:", units * 4);
        return false;
    }
    const std::array<quint8, 4> mask = randomMask();
    qint32 index = 0;
    // The index carries on from the length to the key id, so these calls must keep the order in
    // which the reader unmasks.
    const auto masked = [&](quint64 byte) { return char(quint8(byte) ^ mask[size_t(index++ % 4)]); };

    device->write(reinterpret_cast<const char*>(mask.data()), 4);
    if (units <= LongestShortForm) {
        const char length = masked(quint64(units));
        device->write(&length, 1);
    } else {
        // The marker sits in the low byte with the count above it: 200 units give 200 * 256 + 127
        // = 51327, sent as 0x7f, 0xc8, 0x00, 0x00 before masking.
        const quint64 field = quint64(units) * 256 + LongForm;
        std::array<char, 4> length{};
        for (size_t i = 0; i < length.size(); ++i) {
            length[i] = masked(field >> (8 * i));
        }
        device->write(length.data(), 4);
    }
    std::array<char, 8> id{};
    for (size_t i = 0; i < id.size(); ++i) {
        id[i] = masked(quint64(keyId) >> (8 * i));
    }
    device->write(id.data(), 8);
    // Goes out without the mask, as the masked part of the payload ends with the key id.
    device->write(reinterpret_cast<const char*>(message.constData()), message.byteSize());
    return true;
}

} // namespace cvd::net
