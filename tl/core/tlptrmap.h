#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tldump.h"
#include "tl/core/tlminunits.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QMap>

namespace tl::core {

// A map from scalar keys to schema objects, walked in key order; values boxed on the wire
// and read through their type's reader.
template <typename K, typename V> class TLptrMap : public CVLObject, public QMap<K, Ptr<V>>
{
public:
    static constexpr quint32 BoxId = 0x2dc6d526;

    using QMap<K, Ptr<V>>::QMap;
    TLptrMap() = default;

    quint32 typeId() const override { return BoxId; }

    qint32 byteSize() const override
    {
        qint32 size = 4;
        for (auto it = this->cbegin(); it != this->cend(); ++it) {
            size += it.key().byteSize() + requireObject(it.value(), "TLptrMap::byteSize").byteSize();
        }
        return size;
    }

    void toStream(TLstream& stream) const override
    {
        for (auto it = this->cbegin(); it != this->cend(); ++it) {
            requireObject(it.value(), "TLptrMap::toStream");
        }
        stream << qint32(this->size());
        for (auto it = this->cbegin(); it != this->cend(); ++it) {
            it.key().toStream(stream);
            it.value()->toStream(stream);
        }
    }

    void fromStream(TLstream& stream) override
    {
        this->clear();
        qint32 count = 0;
        stream >> count;
        if (count < 0) {
            throw CVException("TLptrMap::fromStream", "items count < 0");
        }
        if (qint64(count) * (TLMinUnits<K>::value + 1) > stream.unitsLeft()) {
            throw CVException("TLptrMap::fromStream", "EOS");
        }
        for (qint32 i = 0; i < count; ++i) {
            K key;
            key.fromStream(stream);
            // Written in key order: the end is the place of every next key.
            this->insert(this->cend(), key, V::create(stream));
        }
    }

    QString toString() const override { return mapText(*this); }
    QString toHexString() const override { return mapHexText(*this); }
};

} // namespace tl::core
