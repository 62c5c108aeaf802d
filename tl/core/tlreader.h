#pragma once

#include "tl/core/tlstream.h"

#include <QSharedPointer>

namespace tl::core {

// The constructor id at the read cursor, not consumed.
inline quint32 peekTypeId(const TLstream& stream)
{
    return stream[stream.readCursor()];
}

// A new object of the constructor class, read in its boxed form.
template <typename T> QSharedPointer<T> readObject(TLstream& stream)
{
    QSharedPointer<T> object = QSharedPointer<T>::create();
    object->fromStream(stream);
    return object;
}

} // namespace tl::core
