#pragma once

#include <QByteArray>
#include <QString>

namespace cvd {

// MD5 of the id's 8 little-endian bytes.
QByteArray idDigest(qint64 id);

// MD5 of the file's content as 32 lower-case hex digits; the digest of no data when the file
// cannot be opened.
QString fileMd5Hex(const QString& path);

// The reflected CRC-32 of zlib, PNG and Ethernet; 0 for a length of 0 or less.
quint32 crc32(const void* data, qint32 length);

} // namespace cvd
