/*
 * Combines a QList with the wire form of a bare vector: a count unit, then the elements one after
 * another. Each element does its own sizing, writing and reading.
 */
#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tldump.h"
#include "tl/core/tlminunits.h"
#include "tl/core/tlstream.h"

#include <QList>

namespace tl::core {

// A list of scalars (TLint, TLlong, TLstring), elements bare on the wire.
template <typename T> class TLvector : public CVLObject, public QList<T>
{
public:
    static constexpr quint32 BoxId = 0x1cb5c415;

    using QList<T>::QList;
    TLvector() = default;

    quint32 typeId() const override { return BoxId; }

    qint32 byteSize() const override
    {
        // Starts at 4 for the count unit, so an empty list still takes four bytes.
        qint32 size = 4;
        for (const T& item : *this) {
            size += item.byteSize();
        }
        return size;
    }

    void toStream(TLstream& stream) const override
    {
        stream << qint32(this->size());
        for (const T& item : *this) {
            item.toStream(stream);
        }
    }

    void fromStream(TLstream& stream) override
    {
        qint32 count = 0;
        stream >> count;
        if (count < 0) {
            throw CVException("TLvector::fromStream", "items count < 0");
        }
        // Tested before resize, so a corrupt count fails here and not in a huge allocation; the
        // 64-bit product cannot overflow.
        if (qint64(count) * TLMinUnits<T>::value > stream.unitsLeft()) {
            throw CVException("TLvector::fromStream", "EOS");
        }
        if (count == 0) {
            this->clear();
            return;
        }
        // Items already present are kept by resize and then overwritten in place.
        this->resize(count);
        for (T& item : *this) {
            item.fromStream(stream);
        }
    }

    QString toString() const override { return listText(*this); }
    QString toHexString() const override { return listHexText(*this); }
};

} // namespace tl::core
