#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace tl::core {

// The buffer every TL value is written to and read from: 32-bit little-endian units
// with separate read and write cursors, both counted in units.
class TLstream
{
public:
    // The longest byte string the 3-byte length of the wire form can carry.
    static constexpr qint32 MaxStringLength = 0xFFFFFF;

    TLstream() = default;
    TLstream(const TLstream& other);
    TLstream(TLstream&& other) noexcept;
    TLstream& operator=(const TLstream& other);
    TLstream& operator=(TLstream&& other) noexcept;
    ~TLstream();

    // Every value's write passes here: written in place, the storage grown out of line.
    Q_ALWAYS_INLINE TLstream& operator<<(qint32 value)
    {
        const qint32 at = m_writeCursor;
        if (at < m_capacity && at <= m_size) [[likely]] {
            m_units[at] = quint32(value);
            m_writeCursor = at + 1;
            m_size = std::max(m_size, at + 1);
            return *this;
        }
        return writeGrowing(value);
    }
    TLstream& operator<<(const QByteArray& bytes);
    Q_ALWAYS_INLINE TLstream& operator>>(qint32& value)
    {
        if (m_readCursor < 0 || m_readCursor >= m_size) {
            throwEndOfStream("TLstream::operator>>");
        }
        value = qint32(m_units[m_readCursor++]);
        return *this;
    }
    TLstream& operator>>(QByteArray& bytes);

    Q_ALWAYS_INLINE quint32 readOneUnit()
    {
        if (m_readCursor < 0 || m_readCursor >= m_size) {
            throwEndOfStream("TLstream::readOneUnit");
        }
        return m_units[m_readCursor++];
    }

    Q_ALWAYS_INLINE const quint32& operator[](qint32 position) const
    {
        if (position < 0 || position >= m_size) {
            throwInvalidPosition();
        }
        return m_units[position];
    }
    Q_ALWAYS_INLINE quint32& operator[](qint32 position)
    {
        if (position < 0 || position >= m_size) {
            throwInvalidPosition();
        }
        return m_units[position];
    }

    qint32 moveReadCursor(qint32 position);
    void moveWriteCursor(qint32 position);
    void rewind();

    TLstream subStream(qint32 from, qint32 to) const;
    // Units past the old size read as zero.
    void resize(qint32 units);
    // Room for this many units without growing again.
    void reserve(qint32 units);

    qint32 size() const { return m_size; }
    qint32 byteSize() const { return 4 * m_size; }
    qint32 readCursor() const { return m_readCursor; }
    qint32 writeCursor() const { return m_writeCursor; }
    // Units the reader has not consumed yet.
    qint32 unitsLeft() const { return m_readCursor < m_size ? m_size - m_readCursor : 0; }

    // Never null, also for an empty stream.
    const quint32* constData() const { return m_units ? m_units : &s_noUnits; }
    char* data() { return reinterpret_cast<char*>(m_units ? m_units : &s_noUnits); }

    QString hexDump(bool spaced) const;

    // Units a byte string of the given length occupies on the wire.
    static qint32 stringUnits(qint64 length) { return qint32((length + (length < 254 ? 1 : 4) + 3) / 4); }

private:
    TLstream& writeGrowing(qint32 value);
    // Makes the stream at least this many units long (new units zero) and returns its units.
    quint32* grow(qint32 units);
    // Capacity for this many units, grown geometrically.
    void makeRoom(qint32 units)
    {
        if (units > m_capacity) {
            growCapacity(units);
        }
    }
    void growCapacity(qint32 units);
    void setCapacity(qint32 units);

    [[noreturn]] static void throwEndOfStream(const char* location);
    [[noreturn]] static void throwInvalidPosition();

    // What data() of an empty stream points to: nothing is ever read from or written to it.
    static quint32 s_noUnits;

    quint32* m_units = nullptr;
    qint32 m_size = 0;
    qint32 m_capacity = 0;
    qint32 m_readCursor = 0;
    qint32 m_writeCursor = 0;
};

} // namespace tl::core
