#pragma once

#include <QString>

namespace tl::core {

// Appends the value as 8 lower-case hexadecimal digits, zero-padded.
inline void appendHex32(QString& out, quint32 value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    QChar buffer[8];
    for (int i = 7; i >= 0; --i) {
        buffer[i] = QLatin1Char(Digits[value & 0xF]);
        value >>= 4;
    }
    out.append(buffer, 8);
}

inline QString hex32(quint32 value)
{
    QString out;
    out.reserve(8);
    appendHex32(out, value);
    return out;
}

} // namespace tl::core
