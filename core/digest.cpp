#include "core/digest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <array>

namespace cvd {

namespace {

constexpr qint64 FileChunkSize = 4194304;

constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> CrcTable = makeCrcTable();

} // namespace

QByteArray idDigest(qint64 id)
{
    char bytes[8];
    qToLittleEndian(id, bytes);
    return QCryptographicHash::hash(QByteArrayView(bytes, 8), QCryptographicHash::Md5);
}

QString fileMd5Hex(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray chunk;
        while (!(chunk = file.read(FileChunkSize)).isEmpty()) {
            hash.addData(chunk);
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

quint32 crc32(const void* data, qint32 length)
{
    if (length <= 0) {
        return 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    quint32 crc = 0xFFFFFFFFu;
    for (qint32 i = 0; i < length; ++i) {
        crc = CrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

} // namespace cvd
