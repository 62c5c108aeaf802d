#pragma once

#include "tl/core/cvlmodel.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <type_traits>

namespace tl::core {

// The constructor id at the read cursor, not consumed.
inline quint32 peekTypeId(const TLstream& stream)
{
    return stream[stream.readCursor()];
}

// A new object of the constructor class, read in its boxed form.
template <typename T> Ptr<T> readObject(TLstream& stream)
{
    Ptr<T> object = Ptr<T>::create();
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
// caller. Nothing in such an object can change, so every read shares one. Hidden: exported, each
// instantiation's shared object would be a unique symbol the loader binds at every start.
template <typename T> [[gnu::visibility("hidden")]] Ptr<T> readFieldless(TLstream& stream)
{
    static const Ptr<T> shared = Ptr<T>::create();
    stream.readOneUnit();
    return shared;
}

} // namespace tl::core
