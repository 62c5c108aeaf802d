#pragma once

#include <QAtomicInt>
#include <QString>

namespace tl::core {

class TLstream;

// An implicitly shared payload of a TL value. The count is atomic: the strings of one
// object are released on the GUI and connection threads alike.
class TLAbstractTypeData
{
public:
    virtual TLAbstractTypeData* clone() const = 0;
    virtual ~TLAbstractTypeData() = default;
    virtual void write(TLstream& stream) const = 0;
    virtual void read(TLstream& stream) = 0;
    virtual qint32 size() const = 0;
    virtual QString toHexString() const = 0;
    virtual QString toString() const = 0;

    QAtomicInt ref{1};

protected:
    TLAbstractTypeData() = default;
    // A copy is a new payload with its own count of 1.
    TLAbstractTypeData(const TLAbstractTypeData&) {}
    TLAbstractTypeData& operator=(const TLAbstractTypeData&) = delete;
};

template <typename T> class TLAbstractTypeDataImpl : public TLAbstractTypeData
{
public:
    TLAbstractTypeData* clone() const override { return new T(static_cast<const T&>(*this)); }
};

} // namespace tl::core
