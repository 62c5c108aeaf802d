#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tl::core {

// The buffer every TL value is written to and read from: 32-bit little-endian units
// with separate read and write cursors, both counted in units.
class TLstream
{
public:
    // The longest byte string the 3-byte length of the wire form can carry.
    static constexpr qint32 MaxStringLength = 0xFFFFFF;

    TLstream() = default;

    TLstream& operator<<(qint32 value);
    TLstream& operator<<(const QByteArray& bytes);
    Q_ALWAYS_INLINE TLstream& operator>>(qint32& value)
    {
        if (m_readCursor < 0 || m_readCursor >= size()) {
            throwEndOfStream("TLstream::operator>>");
        }
        value = qint32(m_units.constData()[m_readCursor++]);
        return *this;
    }
    TLstream& operator>>(QByteArray& bytes);

    Q_ALWAYS_INLINE quint32 readOneUnit()
    {
        if (m_readCursor < 0 || m_readCursor >= size()) {
            throwEndOfStream("TLstream::readOneUnit");
        }
        return m_units.constData()[m_readCursor++];
    }

    Q_ALWAYS_INLINE const quint32& operator[](qint32 position) const
    {
        if (position < 0 || position >= size()) {
            throwInvalidPosition();
        }
        return m_units.constData()[position];
    }
    quint32& operator[](qint32 position);

    qint32 moveReadCursor(qint32 position);
    void moveWriteCursor(qint32 position);
    void rewind();

    TLstream subStream(qint32 from, qint32 to) const;
    void resize(qint32 units);

    qint32 size() const { return qint32(m_units.size()); }
    qint32 byteSize() const { return 4 * size(); }
    qint32 readCursor() const { return m_readCursor; }
    qint32 writeCursor() const { return m_writeCursor; }
    // Units the reader has not consumed yet.
    qint32 unitsLeft() const { return m_readCursor < size() ? size() - m_readCursor : 0; }

    const quint32* constData() const { return m_units.constData(); }
    char* data();

    QString hexDump(bool spaced) const;

    // Units a byte string of the given length occupies on the wire.
    static qint32 stringUnits(qint64 length) { return qint32((length + (length < 254 ? 1 : 4) + 3) / 4); }

private:
    [[noreturn]] static void throwEndOfStream(const char* location);
    [[noreturn]] static void throwInvalidPosition();

    qint32 m_readCursor = 0;
    qint32 m_writeCursor = 0;
    QList<quint32> m_units;
};

} // namespace tl::core
