/*
 * Formats file sizes in steps of 1024 and checks a size against the configured limit.
 */
#include "base/context/uploadlimits.h"

#include "core/globalconfig.h"

namespace cvd::base {

QString formatFileSize(qint64 bytes)
{
    if (bytes < 1024) {
        return QStringLiteral("%1 bytes").arg(bytes);
    }
    if (bytes < 0x100000) {
        // The shift rounds down: 1536 bytes give "1 Kb".
        return QStringLiteral("%1 Kb").arg(bytes >> 10);
    }
    return QStringLiteral("%1 MB").arg(double(float(bytes) / float(0x100000)), 0, 'f', 1);
}

bool fitsUploadLimit(qint64 bytes)
{
    return bytes < config::serverConfig().fileSizeLimit;
}

} // namespace cvd::base
