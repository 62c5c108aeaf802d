#include "base/files/filereader.h"

#include "core/randomutils.h"
#include "tl/generated/tl.h"

#include <QFile>
#include <QFileInfo>

namespace cvd::net {

FileReader::FileReader(qint32 kind, const QString& path, const QByteArray& prepared)
    : m_kind(kind)
    , m_path(path)
    , m_prepared(prepared)
{}

qint64 FileReader::size() const
{
    return readsFromDisk() ? QFileInfo(m_path).size() : m_prepared.size();
}

qint64 FileReader::fileId() const
{
    if (m_fileId == 0) {
        m_fileId = nextLocalFileId();
    }
    return m_fileId;
}

QString FileReader::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QSharedPointer<tl::TLMessageMedia> FileReader::messageMedia() const
{
    if (m_messageMedia) {
        return m_messageMedia;
    }
    return QSharedPointer<tl::TL_messageMediaEmpty>::create();
}

QByteArray FileReader::read(qint64 offset, qint32 length) const
{
    if (!readsFromDisk()) {
        return offset < m_prepared.size() ? m_prepared.mid(offset, length) : QByteArray();
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) {
        return {};
    }
    return file.read(length);
}

} // namespace cvd::net
