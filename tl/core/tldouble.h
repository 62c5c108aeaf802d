/*
 * Wraps a double that converts implicitly both ways. It travels bare: byteSize is 8, the value
 * alone, and TypeId is reported by typeId() but not written by toStream.
 */
#pragma once

#include "tl/core/cvlobject.h"

namespace tl::core {

class TLdouble final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0x2210c154;

    constexpr TLdouble(double value = 0.0)
        : value(value)
    {}
    constexpr operator double() const { return value; }

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override { return 8; }
    void toStream(TLstream& stream) const override;
    void fromStream(TLstream& stream) override;
    QString toString() const override;
    QString toHexString() const override;

    double value;
};

} // namespace tl::core
