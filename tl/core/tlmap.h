/*
 * Streams a sorted map as a unit holding the entry count, followed by each key and its value.
 * Writing walks the map, so equal maps give the same units whatever order they were filled in.
 * Reading replaces the content and checks the count against the units left before it builds any
 * entry.
 */
#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tldump.h"
#include "tl/core/tlminunits.h"
#include "tl/core/tlstream.h"

#include <QMap>

namespace tl::core {

// A map of scalars, walked in key order; keys and values bare on the wire.
template <typename K, typename V> class TLmap : public CVLObject, public QMap<K, V>
{
public:
    static constexpr quint32 BoxId = 0x2dc6d526;

    using QMap<K, V>::QMap;
    TLmap() = default;

    quint32 typeId() const override { return BoxId; }

    qint32 byteSize() const override
    {
        // The count takes the first 4 bytes.
        qint32 size = 4;
        for (auto it = this->cbegin(); it != this->cend(); ++it) {
            size += it.key().byteSize() + it.value().byteSize();
        }
        return size;
    }

    void toStream(TLstream& stream) const override
    {
        stream << qint32(this->size());
        for (auto it = this->cbegin(); it != this->cend(); ++it) {
            it.key().toStream(stream);
            it.value().toStream(stream);
        }
    }

    void fromStream(TLstream& stream) override
    {
        // Emptied before anything is read, so a read that throws leaves the map empty or partly
        // filled, not with its old entries.
        this->clear();
        qint32 count = 0;
        stream >> count;
        if (count < 0) {
            throw CVException("TLmap::fromStream", "items count < 0");
        }
        // The product is taken in 64 bits because a large count would overflow 32. With TLlong
        // keys and values an entry needs at least 4 units, so a count of 3 with 11 units left
        // throws.
        if (qint64(count) * (TLMinUnits<K>::value + TLMinUnits<V>::value) > stream.unitsLeft()) {
            throw CVException("TLmap::fromStream", "EOS");
        }
        // A repeated key replaces the earlier value, so the map can end up smaller than the count.
        for (qint32 i = 0; i < count; ++i) {
            K key;
            V value;
            key.fromStream(stream);
            value.fromStream(stream);
            // Written in key order: the end is the place of every next key.
            this->insert(this->cend(), key, value);
        }
    }

    QString toString() const override { return mapText(*this); }
    QString toHexString() const override { return mapHexText(*this); }
};

} // namespace tl::core
