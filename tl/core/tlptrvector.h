#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tldump.h"
#include "tl/core/tlstream.h"

#include <QList>
#include <QSharedPointer>

namespace tl::core {

// A list of schema objects held by shared pointer, elements boxed on the wire and read
// through their type's reader.
template <typename T> class TLptrVector : public CVLObject, public QList<QSharedPointer<T>>
{
public:
    static constexpr quint32 BoxId = 0x1cb5c415;

    using QList<QSharedPointer<T>>::QList;
    TLptrVector() = default;

    quint32 typeId() const override { return BoxId; }

    qint32 byteSize() const override
    {
        qint32 size = 4;
        for (const QSharedPointer<T>& item : *this) {
            size += requireObject(item, "TLptrVector::byteSize").byteSize();
        }
        return size;
    }

    void toStream(TLstream& stream) const override
    {
        for (const QSharedPointer<T>& item : *this) {
            requireObject(item, "TLptrVector::toStream");
        }
        stream << qint32(this->size());
        for (const QSharedPointer<T>& item : *this) {
            item->toStream(stream);
        }
    }

    void fromStream(TLstream& stream) override
    {
        qint32 count = 0;
        stream >> count;
        if (count < 0) {
            throw CVException("TLptrVector::fromStream", "items count < 0");
        }
        if (count > stream.unitsLeft()) {
            throw CVException("TLptrVector::fromStream", "EOS");
        }
        if (count == 0) {
            this->clear();
            return;
        }
        this->resize(count);
        for (QSharedPointer<T>& item : *this) {
            item = T::create(stream);
        }
    }

    QString toString() const override { return listText(*this); }
    QString toHexString() const override { return listHexText(*this); }
};

} // namespace tl::core
