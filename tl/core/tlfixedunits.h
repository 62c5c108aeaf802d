/*
 * Moves fixed-width integers between memory and a TLstream as 32-bit units, and prints them as hex
 * groups in the same unit order. Each read checks the units left before it takes one, so a short
 * stream throws without moving the cursor or changing the target. The writers need no such check.
 */
#pragma once

#include "core/cvexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

#include <array>

namespace tl::core {

// Shared wire and hex forms of the fixed-width 128- and 256-bit values.

template <std::size_t N> void writeUnits(TLstream& stream, const std::array<quint32, N>& units)
{
    for (const quint32 unit : units) {
        stream << qint32(unit);
    }
}

template <std::size_t N> void readUnits(TLstream& stream, std::array<quint32, N>& units)
{
    if (stream.unitsLeft() < qint32(N)) {
        throw CVException("TLstream::readOneUnit", "EOS");
    }
    for (quint32& unit : units) {
        unit = stream.readOneUnit();
    }
}

// 64-bit values travel as two units, the low one first.
inline void writeUnits64(TLstream& stream, quint64 value)
{
    // 0x0000000100000002 goes out as unit 2, then unit 1.
    stream << qint32(value & 0xFFFFFFFFu) << qint32(value >> 32);
}

inline quint64 readUnits64(TLstream& stream)
{
    if (stream.unitsLeft() < 2) {
        throw CVException("TLstream::operator>>", "EOS");
    }
    // Two statements fix the order of the reads; inside one expression the operands of | could be
    // evaluated either way round.
    const quint64 low = stream.readOneUnit();
    const quint64 high = stream.readOneUnit();
    return (high << 32) | low;
}

inline QString units64Hex(quint64 value)
{
    QString out;
    // Two groups of 8 digits and the space between them.
    out.reserve(17);
    appendHex32(out, quint32(value & 0xFFFFFFFFu));
    out += QLatin1Char(' ');
    appendHex32(out, quint32(value >> 32));
    return out;
}

template <std::size_t N> QString unitsHex(const std::array<quint32, N>& units)
{
    QString out;
    out.reserve(qsizetype(9 * N));
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            out += QLatin1Char(' ');
        }
        appendHex32(out, units[i]);
    }
    return out;
}

} // namespace tl::core
