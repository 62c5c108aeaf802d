/*
 * Stores a message as a growable array of 32-bit units with separate read and write cursors,
 * counted in units. Writes overwrite at the write cursor and extend the size when they pass it;
 * reads throw once the units run out. The block comes from realloc and is owned by one stream, so
 * copies duplicate it and moves empty the source. Units between the size and the capacity hold no
 * defined content, so whatever raises the size must fill them first.
 */
#include "tl/core/tlstream.h"

#include "core/cvexception.h"
#include "tl/core/tlhex.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tl::core {

namespace {

// A new stream's first block: most messages fit in it.
constexpr qint32 FirstCapacity = 64;

} // namespace

quint32 TLstream::s_noUnits = 0;

TLstream::TLstream(const TLstream& other)
    : m_readCursor(other.m_readCursor)
    , m_writeCursor(other.m_writeCursor)
{
    if (other.m_size > 0) {
        // The copy gets just the units in use; spare capacity is not carried over.
        setCapacity(other.m_size);
        std::memcpy(m_units, other.m_units, size_t(other.m_size) * sizeof(quint32));
        m_size = other.m_size;
    }
}

TLstream::TLstream(TLstream&& other) noexcept
    : m_units(std::exchange(other.m_units, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_readCursor(std::exchange(other.m_readCursor, 0))
    , m_writeCursor(std::exchange(other.m_writeCursor, 0))
{}

TLstream& TLstream::operator=(const TLstream& other)
{
    if (this != &other) {
        // The copy is finished before this stream changes, so a failed allocation leaves it as it
        // was.
        TLstream copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TLstream& TLstream::operator=(TLstream&& other) noexcept
{
    if (this != &other) {
        std::free(m_units);
        m_units = std::exchange(other.m_units, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_readCursor = std::exchange(other.m_readCursor, 0);
        m_writeCursor = std::exchange(other.m_writeCursor, 0);
    }
    return *this;
}

TLstream::~TLstream()
{
    std::free(m_units);
}

void TLstream::setCapacity(qint32 units)
{
    // When realloc fails the old block stays valid and the members are unchanged, so the stream
    // keeps its content. Callers here pass a positive count; for a size of zero realloc may return
    // null without having failed.
    void* block = std::realloc(m_units, size_t(units) * sizeof(quint32));
    if (!block) {
        throw std::bad_alloc();
    }
    m_units = static_cast<quint32*>(block);
    m_capacity = units;
}

void TLstream::reserve(qint32 units)
{
    if (units > m_capacity) {
        setCapacity(units);
    }
}

void TLstream::growCapacity(qint32 units)
{
    // Doubling keeps a long write's copies linear in its length.
    setCapacity(std::max({units, 2 * m_capacity, FirstCapacity}));
}

quint32* TLstream::grow(qint32 units)
{
    makeRoom(units);
    if (units > m_size) {
        // realloc leaves new memory unset, and a shrunk stream still has old units past its size;
        // both are zeroed before they count as content.
        std::memset(m_units + m_size, 0, size_t(units - m_size) * sizeof(quint32));
        m_size = units;
    }
    return m_units;
}

TLstream& TLstream::writeGrowing(qint32 value)
{
    // The pointer comes from grow() itself because growing may move the block.
    grow(m_writeCursor + 1)[m_writeCursor] = quint32(value);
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
    const qint32 end = m_writeCursor + units;
    makeRoom(end);
    // After resize() shrinks the stream the cursor can lie past the end. With size 2 and cursor 5,
    // units 2 to 4 are zeroed here, so the string does not follow undefined units.
    if (m_writeCursor > m_size) {
        grow(m_writeCursor);
    }
    // The string may overwrite earlier units: no stale byte may stay in its padding, which
    // lies in its last unit.
    m_units[end - 1] = 0;
    auto* out = reinterpret_cast<unsigned char*>(m_units + m_writeCursor);
    qsizetype header = 1;
    // Lengths below 254 fit in the first byte. Longer ones use the marker 0xFE and three length
    // bytes, low byte first: 300 gives FE 2C 01 00.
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
    // Overwriting in the middle keeps the units after the string, so the size only ever rises
    // here.
    m_size = std::max(m_size, end);
    m_writeCursor = end;
    return *this;
}

TLstream& TLstream::operator>>(QByteArray& bytes)
{
    static constexpr const char* Location = "TLstream::operator>>(string)";
    if (m_readCursor < 0 || m_readCursor >= m_size) {
        throw CVException(Location, "EOS");
    }
    const auto* in = reinterpret_cast<const unsigned char*>(m_units + m_readCursor);
    qint64 length = in[0];
    qint64 header = 1;
    if (length == 254) {
        // Reading three more bytes needs no further check: at least one whole unit is left.
        length = qint64(in[1]) | (qint64(in[2]) << 8) | (qint64(in[3]) << 16);
        header = 4;
    } else if (length == 255) {
        throw CVException(Location, "bad first byte");
    }
    // Compared in bytes before anything is copied. With one unit left and a first byte of 4, 1 + 4
    // exceeds 4 and it throws; the cursor and the target are unchanged.
    if (header + length > 4 * qint64(m_size - m_readCursor)) {
        throw CVException(Location, "EOS");
    }
    bytes = QByteArray(reinterpret_cast<const char*>(in + header), qsizetype(length));
    // Advances by whole units, which skips the padding.
    m_readCursor += stringUnits(length);
    return *this;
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
    // A position equal to the size is allowed and means the end.
    if (position < 0 || position > m_size) {
        throw CVException("TLstream::moveReadCursor", "invalid position");
    }
    m_readCursor = position;
    return m_readCursor;
}

void TLstream::moveWriteCursor(qint32 position)
{
    if (position < 0 || position > m_size) {
        throw CVException("TLstream::moveWriteCursor", "invalid position");
    }
    m_writeCursor = position;
}

void TLstream::rewind()
{
    // Only the cursors move: the units and the size stay, so a shorter message written next leaves
    // the old tail in place.
    m_readCursor = 0;
    m_writeCursor = 0;
}

TLstream TLstream::subStream(qint32 from, qint32 to) const
{
    // The range is half-open: from 2 to 5 copies units 2, 3 and 4, and equal bounds give an empty
    // stream.
    if (from < 0 || to > m_size || to < from) {
        throw CVException("TLstream::subStream", "invalid position");
    }
    TLstream result;
    if (to > from) {
        result.setCapacity(to - from);
        std::memcpy(result.m_units, m_units + from, size_t(to - from) * sizeof(quint32));
        result.m_size = to - from;
    }
    return result;
}

void TLstream::resize(qint32 units)
{
    units = qMax(units, 0);
    if (units > m_size) {
        grow(units);
    } else {
        // Shrinking keeps the block and both cursors; only the size changes.
        m_size = units;
    }
}

QString TLstream::hexDump(bool spaced) const
{
    QString result;
    // Eight digits a unit and one separator.
    result.reserve(m_size * 9);
    for (qint32 i = 0; i < m_size; ++i) {
        if (i > 0 && spaced) {
            // Spaced output has four units to a line: the break comes before units 4, 8 and so on,
            // and none follows the last.
            result += (i % 4 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
        }
        appendHex32(result, m_units[i]);
    }
    return result;
}

} // namespace tl::core
