#pragma once

#include "tl/core/cvlobject.h"

namespace tl::core {

class TLAbstractTypeData;

// A value that holds one shared payload (or none). A value without payload has the
// wire form and texts of the empty string.
class TLSharedDataType : public CVLObject
{
public:
    TLSharedDataType(const TLSharedDataType& other);
    TLSharedDataType& operator=(const TLSharedDataType& other);
    ~TLSharedDataType() override;

    qint32 byteSize() const override;
    void toStream(TLstream& stream) const override;
    void fromStream(TLstream& stream) override;
    QString toString() const override;
    QString toHexString() const override;

    // The payload for reading; checks that this value is a string and has a payload.
    const TLAbstractTypeData* cdata() const;
    // The payload for writing, detached first when shared.
    TLAbstractTypeData* data();

    bool hasPayload() const { return m_data != nullptr; }
    const TLAbstractTypeData* payload() const { return m_data; }

protected:
    explicit TLSharedDataType(TLAbstractTypeData* data)
        : m_data(data)
    {}
    // Drops the current payload and takes over the given one with its reference.
    void adopt(TLAbstractTypeData* data)
    {
        release();
        m_data = data;
    }

private:
    void release();

    TLAbstractTypeData* m_data = nullptr;
};

} // namespace tl::core
