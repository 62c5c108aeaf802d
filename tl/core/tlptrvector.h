#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tldump.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QList>
#include <QVarLengthArray>

namespace tl::core {

// A list of schema objects held by shared pointer, elements boxed on the wire and read
// through their type's reader.
template <typename T> class TLptrVector : public CVLObject, public QList<Ptr<T>>
{
public:
    static constexpr quint32 BoxId = 0x1cb5c415;

    using QList<Ptr<T>>::QList;
    TLptrVector() = default;

    quint32 typeId() const override { return BoxId; }

    qint32 byteSize() const override
    {
        qint32 size = 4;
        for (const Ptr<T>& item : *this) {
            size += requireObject(item, "TLptrVector::byteSize").byteSize();
        }
        return size;
    }

    void toStream(TLstream& stream) const override
    {
        for (const Ptr<T>& item : *this) {
            requireObject(item, "TLptrVector::toStream");
        }
        stream << qint32(this->size());
        for (const Ptr<T>& item : *this) {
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
        // The items are read before the list's storage is taken: a long list is a large request,
        // and the allocator then merges the small blocks that the items would have reused.
        QVarLengthArray<Ptr<T>, 128> items;
        items.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            items.append(T::create(stream));
        }
        this->clear();
        this->reserve(count);
        for (Ptr<T>& item : items) {
            this->append(std::move(item));
        }
    }

    QString toString() const override { return listText(*this); }
    QString toHexString() const override { return listHexText(*this); }
};

} // namespace tl::core
