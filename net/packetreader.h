#pragma once

#include "tl/core/tlstream.h"

#include <array>

class QIODevice;

namespace cvd::net {

// The framing of packets over the socket: a 4-byte mask in clear, the masked length in units
// (one byte up to 126, else 0x7f and three bytes) and the payload, whose first 8 bytes are masked.
// The reader reassembles incoming packets from whatever the device holds, without blocking.
class PacketReader
{
public:
    enum State
    {
        Idle = 0,
        Failed = 1,
        ReadingPayload = 2,
        Complete = 3,
    };

    PacketReader();

    int read(QIODevice* device);
    // A complete one-unit payload: a protocol error code rather than a message.
    bool isProtocolError() const;
    tl::core::TLstream& packet() { return m_buffer; }
    void reset();

    static void writePreamble(QIODevice* device);
    // The payload is the key id and the message; false, and nothing written, when its unit
    // count does not fit the three-byte length.
    static bool writePacket(QIODevice* device, const tl::core::TLstream& message, qint64 keyId);

private:
    int readHeader(QIODevice* device);
    int readPayload(QIODevice* device);
    int fail();
    quint8 unmask(quint8 byte) { return byte ^ m_mask[size_t(m_maskIndex++ % 4)]; }

    qint64 m_received = 0;
    qint64 m_remaining = -1;
    int m_state = Idle;
    std::array<quint8, 4> m_mask{};
    qint32 m_maskIndex = 0;
    tl::core::TLstream m_buffer;
};

} // namespace cvd::net
