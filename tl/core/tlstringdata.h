#pragma once

#include "tl/core/tlabstracttypedata.h"

#include <QByteArray>

namespace tl::core {

// The bytes of a TL string: UTF-8 text or arbitrary bytes.
class TLstringData final : public TLAbstractTypeDataImpl<TLstringData>
{
public:
    TLstringData() = default;
    explicit TLstringData(QByteArray bytes)
        : bytes(std::move(bytes))
    {}

    void write(TLstream& stream) const override;
    void read(TLstream& stream) override;
    qint32 size() const override;
    QString toHexString() const override;
    QString toString() const override;

    QByteArray bytes;
};

} // namespace tl::core
