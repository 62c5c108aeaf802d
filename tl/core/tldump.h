#pragma once

#include "core/cvexception.h"
#include "tl/core/tlhex.h"

#include <QSharedPointer>
#include <QString>

namespace tl::core {

// The text shown in place of an object that is not set.
inline QString nullObjectText()
{
    return QStringLiteral("(null)");
}

template<typename T>
QString objectText(const QSharedPointer<T>& object)
{
    return object ? object->toString() : nullObjectText();
}

template<typename T>
QString objectHexText(const QSharedPointer<T>& object)
{
    return object ? object->toHexString() : nullObjectText();
}

// Objects that are not set cannot be put on the wire: the send path refuses the request.
template<typename T>
const T& requireObject(const QSharedPointer<T>& object, const char* location)
{
    if (!object) {
        throw CVException(location, "null object");
    }
    return *object;
}

} // namespace tl::core
