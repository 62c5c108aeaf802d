#include "core/unreadcount.h"

namespace cvd {

QString formatUnreadCount(int count, int limit)
{
    if (count == 0) {
        return {};
    }
    if (count < limit) {
        return QString::number(count);
    }
    return QStringLiteral("%0+").arg(limit - 1);
}

} // namespace cvd
