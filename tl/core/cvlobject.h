#pragma once

#include <QString>
#include <QtGlobal>

namespace tl::core {

class TLstream;

// The root of every TL value: its constructor id, wire form, size and both log texts.
class CVLObject
{
public:
    virtual ~CVLObject() = default;

    virtual bool isModel() const { return false; }
    virtual bool isRequest() const { return false; }
    virtual quint32 typeId() const = 0;
    virtual qint32 byteSize() const = 0;
    virtual void toStream(TLstream& stream) const = 0;
    virtual void fromStream(TLstream& stream) = 0;
    virtual QString toString() const = 0;
    virtual QString toHexString() const = 0;

protected:
    CVLObject() = default;
    CVLObject(const CVLObject&) = default;
    CVLObject& operator=(const CVLObject&) = default;
};

} // namespace tl::core
