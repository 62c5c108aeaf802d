#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlfixedunits.h"

#include <functional>

namespace tl::core {

class TLlong final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0x22076cba;

    constexpr TLlong(qint64 value = 0)
        : value(value)
    {}
    constexpr operator qint64() const { return value; }

    // At most 16 hexadecimal digits (0-9, a-f), most significant first.
    static TLlong fromHexBigEndian(const QString& hex);

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override { return 8; }
    Q_ALWAYS_INLINE void toStream(TLstream& stream) const override { writeUnits64(stream, quint64(value)); }
    void fromStream(TLstream& stream) override;
    QString toString() const override;
    QString toHexString() const override;

    qint64 value;
};

} // namespace tl::core

// Map keys of this kind are ordered as unsigned 64-bit numbers.
template <> struct std::less<tl::core::TLlong>
{
    bool operator()(const tl::core::TLlong& a, const tl::core::TLlong& b) const
    {
        return quint64(a.value) < quint64(b.value);
    }
};
