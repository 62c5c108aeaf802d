/*
 * Wraps a 32-bit signed number as a schema object that occupies one stream unit. Conversions both
 * ways are implicit, so it can stand where a plain qint32 is expected.
 */
#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlstream.h"

namespace tl::core {

class TLint final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0xa8509bda;

    constexpr TLint(qint32 value = 0)
        : value(value)
    {}
    constexpr operator qint32() const { return value; }

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override { return 4; }
    // Writes the bare value; the type id is not part of it.
    Q_ALWAYS_INLINE void toStream(TLstream& stream) const override { stream << value; }
    void fromStream(TLstream& stream) override { stream >> value; }
    QString toString() const override;
    QString toHexString() const override;

    qint32 value;
};

} // namespace tl::core
