/*
 * Derives an error's code from its server object and decides from the code alone whether repeating
 * the request makes sense.
 */
#include "tl/core/error.h"

#include "core/errorregistry.h"
#include "tl/core/cvlmodel.h"
#include "tl/core/tlptr.h"

#include <QSet>

namespace cvd {

Error::Error(qint32 code)
    : m_code(code)
{}

Error::Error(tl::Ptr<tl::core::CVLModel> object)
    : m_code(object ? errorCodeForTypeId(object->typeId()) : UnknownErrorCode)
    , m_object(std::move(object))
{}

QString Error::toString() const
{
    return errorNameForCode(m_code);
}

bool Error::isRetryable() const
{
    // Built once, on the first call. Flood waits are found by name across the server codes, a
    // half-open range: with 3 server errors, offsets 0, 1 and 2 are tried.
    static const QSet<qint32> retryable = [] {
        QSet<qint32> codes{RequestTimeoutErrorCode, SessionCleanupErrorCode};
        const QString floodWait = QStringLiteral("Error::BadRequestFloodWait20");
        const qint32 last = FirstServerErrorCode + qint32(serverErrors().size());
        for (qint32 code = FirstServerErrorCode; code < last; ++code) {
            if (errorNameForCode(code) == floodWait) {
                codes.insert(code);
            }
        }
        return codes;
    }();
    return retryable.contains(m_code);
}

} // namespace cvd
