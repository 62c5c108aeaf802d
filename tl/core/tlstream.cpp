#include "tl/core/tlstream.h"

#include "core/cvexception.h"
#include "tl/core/tlhex.h"

#include <cstring>

namespace tl::core {

TLstream& TLstream::operator<<(qint32 value)
{
    if (m_writeCursor == size()) {
        m_units.append(quint32(value));
    } else {
        if (m_writeCursor > size()) {
            m_units.resize(m_writeCursor + 1);
        }
        m_units[m_writeCursor] = quint32(value);
    }
    ++m_writeCursor;
    return *this;
}

TLstream& TLstream::operator<<(const QByteArray& bytes)
{
    const qsizetype length = bytes.size();
    if (length > MaxStringLength) {
        throw CVException("TLstream::operator<<(string)", "string too long");
    }
    const qint32 units = stringUnits(length);
    if (m_writeCursor + units > size()) {
        m_units.resize(m_writeCursor + units);
    }
    auto* out = reinterpret_cast<unsigned char*>(m_units.data() + m_writeCursor);
    qsizetype header = 1;
    if (length < 254) {
        out[0] = static_cast<unsigned char>(length);
    } else {
        out[0] = 0xFE;
        out[1] = static_cast<unsigned char>(length & 0xFF);
        out[2] = static_cast<unsigned char>((length >> 8) & 0xFF);
        out[3] = static_cast<unsigned char>((length >> 16) & 0xFF);
        header = 4;
    }
    if (length > 0) {
        std::memcpy(out + header, bytes.constData(), size_t(length));
    }
    // The string may overwrite earlier units: no stale byte may stay in its padding.
    const qsizetype used = header + length;
    std::memset(out + used, 0, size_t(4 * qsizetype(units) - used));
    m_writeCursor += units;
    return *this;
}

TLstream& TLstream::operator>>(QByteArray& bytes)
{
    static constexpr const char* Location = "TLstream::operator>>(string)";
    if (m_readCursor < 0 || m_readCursor >= size()) {
        throw CVException(Location, "EOS");
    }
    const auto* in = reinterpret_cast<const unsigned char*>(m_units.constData() + m_readCursor);
    qint64 length = in[0];
    qint64 header = 1;
    if (length == 254) {
        length = qint64(in[1]) | (qint64(in[2]) << 8) | (qint64(in[3]) << 16);
        header = 4;
    } else if (length == 255) {
        throw CVException(Location, "bad first byte");
    }
    if (header + length > 4 * qint64(size() - m_readCursor)) {
        throw CVException(Location, "EOS");
    }
    bytes = QByteArray(reinterpret_cast<const char*>(in + header), qsizetype(length));
    m_readCursor += stringUnits(length);
    return *this;
}

quint32& TLstream::operator[](qint32 position)
{
    if (position < 0 || position >= size()) {
        throwInvalidPosition();
    }
    return m_units[position];
}

void TLstream::throwEndOfStream(const char* location)
{
    throw CVException(location, "EOS");
}

void TLstream::throwInvalidPosition()
{
    throw CVException("TLstream::operator[]", "invalid position");
}

qint32 TLstream::moveReadCursor(qint32 position)
{
    if (position < 0 || position > size()) {
        throw CVException("TLstream::moveReadCursor", "invalid position");
    }
    m_readCursor = position;
    return m_readCursor;
}

void TLstream::moveWriteCursor(qint32 position)
{
    if (position < 0 || position > size()) {
        throw CVException("TLstream::moveWriteCursor", "invalid position");
    }
    m_writeCursor = position;
}

void TLstream::rewind()
{
    m_readCursor = 0;
    m_writeCursor = 0;
}

TLstream TLstream::subStream(qint32 from, qint32 to) const
{
    if (from < 0 || to > size() || to < from) {
        throw CVException("TLstream::subStream", "invalid position");
    }
    TLstream result;
    result.m_units = QList<quint32>(m_units.constBegin() + from, m_units.constBegin() + to);
    return result;
}

void TLstream::resize(qint32 units)
{
    m_units.resize(qMax(units, 0));
}

char* TLstream::data()
{
    return reinterpret_cast<char*>(m_units.data());
}

QString TLstream::hexDump(bool spaced) const
{
    QString result;
    const qint32 count = size();
    result.reserve(count * 9);
    for (qint32 i = 0; i < count; ++i) {
        if (i > 0 && spaced) {
            result += (i % 4 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
        }
        appendHex32(result, m_units.at(i));
    }
    return result;
}

} // namespace tl::core
