#pragma once

#include <QtGlobal>

namespace tl::core {

class TLlong;
class TLdouble;

// Wire units a value of the kind takes at least; bounds the counts of container reads so
// that a hostile count cannot reserve more elements than the stream can hold.
template <typename T> struct TLMinUnits
{
    static constexpr qint32 value = 1;
};

template <> struct TLMinUnits<TLlong>
{
    static constexpr qint32 value = 2;
};

template <> struct TLMinUnits<TLdouble>
{
    static constexpr qint32 value = 2;
};

} // namespace tl::core
