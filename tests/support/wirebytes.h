#pragma once

#include "tl/core/tlstream.h"

#include <QByteArray>
#include <QtEndian>

// Byte views shared by the tests of the wire forms.
namespace cvd::testing {

// The stream's units as the bytes that travel.
inline QByteArray streamBytes(const tl::core::TLstream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.constData()), stream.byteSize());
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le64(quint64 value)
{
    return le32(quint32(value)) + le32(quint32(value >> 32));
}

} // namespace cvd::testing
