#include "mmedia/averrorline.h"

namespace cvd::mmedia {

QString avErrorLine(qint32 code, const char* message, const char* text)
{
    if (code == 0) {
        return QString::fromUtf8(message);
    }
    const QString hex =
        code < 0 ? QLatin1Char('-') + QString::number(-qint64(code), 16) : QString::number(code, 16);
    return QStringLiteral("%1 (AV errno: 0x%2) %3").arg(QLatin1String(message), hex, QString::fromUtf8(text));
}

} // namespace cvd::mmedia
