/*
 * Wraps a bool whose wire form is one of two constructor ids, with no payload after it. Reading
 * looks at the next unit first and consumes it only once it is known to be valid.
 */
#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlstream.h"

namespace tl::core {

// Travels as the id of its value, the only scalar that is boxed on the wire.
class TLBool final : public CVLObject
{
public:
    static constexpr quint32 TrueId = 0x997275b5;
    static constexpr quint32 FalseId = 0xbc799737;

    constexpr TLBool(bool value = false)
        : value(value)
    {}
    constexpr operator bool() const { return value; }

    quint32 typeId() const override { return value ? TrueId : FalseId; }
    qint32 byteSize() const override { return 4; }
    Q_ALWAYS_INLINE void toStream(TLstream& stream) const override { stream << qint32(typeId()); }
    void fromStream(TLstream& stream) override
    {
        // Cursor and size are counted in units, so a cursor equal to the size means nothing is
        // left.
        const qint32 at = stream.readCursor();
        if (at < 0 || at >= stream.size()) {
            throwEndOfStream();
        }
        const quint32 id = stream.constData()[at];
        if (id != TrueId && id != FalseId) {
            throwBadId(id);
        }
        // Moves past the id just checked; on either throw above, the cursor and value stay
        // unchanged.
        stream.readOneUnit();
        value = id == TrueId;
    }
    QString toString() const override;
    QString toHexString() const override;

    bool value;

private:
    [[noreturn]] static void throwEndOfStream();
    [[noreturn]] static void throwBadId(quint32 id);
};

} // namespace tl::core
