#include "core/randomutils.h"

#include "core/applog.h"

#include <QDateTime>

#include <openssl/rand.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace cvd {

bool randomBytes(void* buffer, int length)
{
    if (length <= 0) {
        return length == 0;
    }
    if (RAND_bytes(static_cast<unsigned char*>(buffer), length) != 1) {
        log(nullptr, LogLevel::Error, 0, "randomBytes() RAND_bytes failed");
        return false;
    }
    return true;
}

std::optional<qint32> randomPositiveInt()
{
    qint32 value = 0;
    if (!randomBytes(&value, sizeof(value))) {
        return std::nullopt;
    }
    if (value == INT_MIN) {
        // No positive counterpart.
        return 0;
    }
    return value < 0 ? -value : value;
}

qint64 firstLocalFileId(qint64 msecsSinceEpoch)
{
    return -(msecsSinceEpoch << LocalFileIdsPerMsecBits) - 1;
}

qint64 nextLocalFileId()
{
    static std::atomic<qint64> last{0};
    qint64 current = last.load();
    for (;;) {
        const qint64 next =
            current == 0 ? firstLocalFileId(QDateTime::currentMSecsSinceEpoch()) : current - 1;
        if (last.compare_exchange_weak(current, next)) {
            return next;
        }
    }
}

} // namespace cvd
