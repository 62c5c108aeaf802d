#pragma once

#include "tl/core/cvlmodel.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlstream.h"

#include <QSharedPointer>

#include <type_traits>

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
    if constexpr (std::is_base_of_v<CVLModel, T>) {
        const quint32 id = stream.readOneUnit();
        if (id != T::TypeId) {
            throw TLBadTypeIdException("CVLModel::fromStream", id, T::TypeId);
        }
        object->T::readFields(stream);
    } else {
        object->fromStream(stream);
    }
    return object;
}

// The object of a constructor without fields, its id at the read cursor already matched by the
// caller. Nothing in such an object can change, so every read shares one.
template <typename T> QSharedPointer<T> readFieldless(TLstream& stream)
{
    static const QSharedPointer<T> shared = QSharedPointer<T>::create();
    stream.readOneUnit();
    return shared;
}

} // namespace tl::core
