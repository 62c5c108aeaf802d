#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl::core {
class CVLModel;
}

namespace cvd {

// The result of a failed request: a code (see errorregistry.h) and, for the errors the
// server answered with, its error object.
class Error
{
public:
    explicit Error(qint32 code = 0);
    // The code comes from the object's constructor id; the object is kept.
    explicit Error(tl::Ptr<tl::core::CVLModel> object);

    qint32 code() const { return m_code; }
    const tl::Ptr<tl::core::CVLModel>& object() const { return m_object; }
    QString toString() const;
    // Temporary failures worth repeating: the time-out, the session clean-up and the flood wait.
    bool isRetryable() const;

private:
    qint32 m_code = 0;
    tl::Ptr<tl::core::CVLModel> m_object;
};

} // namespace cvd
