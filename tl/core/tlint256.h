/*
 * Holds a 256-bit value as eight 32-bit units, zero by default and equal when all units match.
 */
#pragma once

#include "tl/core/cvlobject.h"

#include <array>

namespace tl::core {

class TLint256 final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0x0929c32f;

    bool operator==(const TLint256& other) const { return units == other.units; }

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override { return 32; }
    void toStream(TLstream& stream) const override;
    void fromStream(TLstream& stream) override;
    QString toString() const override;
    QString toHexString() const override;

    // Array order is wire order; byteSize() must stay 4 times the unit count.
    std::array<quint32, 8> units{};
};

} // namespace tl::core
