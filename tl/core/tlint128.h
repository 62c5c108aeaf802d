/*
 * Holds a 128-bit value as four 32-bit units, all zero until filled or read. Equality compares the
 * units, and both texts are the same hex form.
 */
#pragma once

#include "tl/core/cvlobject.h"

#include <array>

namespace tl::core {

class TLint128 final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0x4bb5362b;

    TLint128() = default;
    // 16 bytes from the system's cryptographically strong source, for nonces.
    static TLint128 random();

    bool operator==(const TLint128& other) const { return units == other.units; }

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override { return 16; }
    void toStream(TLstream& stream) const override;
    void fromStream(TLstream& stream) override;
    QString toString() const override { return toHexString(); }
    QString toHexString() const override;

    // Unit 0 is first on the wire and leftmost in the hex text.
    std::array<quint32, 4> units{};
};

} // namespace tl::core
