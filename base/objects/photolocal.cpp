/*
 * Serves a picture from a pixmap given at construction, or from a file that load reads whole on
 * the calling thread.
 */
#include "base/objects/photolocal.h"

#include <QFile>

namespace cvd::base {

PhotoLocal::PhotoLocal(qint32 organizationId, const QPixmap& pixmap)
    : AbstractPhoto(FileLocation{organizationId, -1, 0}, pixmap.width(), pixmap.height(), QByteArray())
{
    if (!pixmap.isNull()) {
        setPixmap(pixmap);
    }
}

PhotoLocal::PhotoLocal(qint32 organizationId, const QString& path)
    : AbstractPhoto(FileLocation{organizationId, -1, 0}, 0, 0, QByteArray())
    , m_path(path)
{}

bool PhotoLocal::load(bool, const QString&)
{
    // A failed photo falls through, so a later load tries the file again.
    if (!isFailed() && (!data().isEmpty() || hasPixmap())) {
        return true;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        setFailed(true);
        return false;
    }
    setBytes(file.readAll());
    // A photo made from a path starts at 0 by 0, so its size comes from decoding the bytes just
    // read.
    if (width() == 0 || height() == 0) {
        const QImage image = decode(data());
        setSize(image.width(), image.height());
    }
    return true;
}

bool PhotoLocal::isLoaded() const
{
    return !isFailed() && (!data().isEmpty() || hasPixmap());
}

} // namespace cvd::base
