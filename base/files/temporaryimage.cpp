#include "base/files/temporaryimage.h"

#include "core/globalconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cvd::net {

namespace {

constexpr int MaxNameTries = 1000;

} // namespace

QString temporaryFolder()
{
    const QString folder = config::appDataPath() + QDir::separator() + QStringLiteral("tmp");
    QDir().mkpath(folder);
    return folder;
}

QString saveUniqueImage(const QImage& image, const QString& path, const char* format)
{
    if (image.isNull()) {
        return {};
    }
    const QFileInfo info(path);
    const QString stem = info.path() + QDir::separator() + info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        const QString candidate =
            attempt == 0 ? path : stem + QLatin1Char('-') + QString::number(attempt) + extension;
        QFile file(candidate);
        // Made new here, so that no other picture's file is ever overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (image.save(&file, format) && file.flush()) {
                return candidate;
            }
            file.remove();
            return {};
        }
        if (!file.exists()) {
            return {};
        }
    }
    return {};
}

} // namespace cvd::net
