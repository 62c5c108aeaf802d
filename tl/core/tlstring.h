#pragma once

#include "tl/core/tlshareddatatype.h"

#include <QByteArray>
#include <QString>

namespace tl::core {

class TLstring final : public TLSharedDataType
{
public:
    static constexpr quint32 TypeId = 0xb5286e24;

    TLstring();
    TLstring(const QString& text);
    TLstring(const char* text);
    static TLstring fromBytes(QByteArray bytes);

    quint32 typeId() const override { return TypeId; }
    void fromStream(TLstream& stream) override;

    QString toQString() const;
    QByteArray toByteArray() const;
    // The raw bytes; a value without payload reads as empty.
    const QByteArray& bytes() const;

    bool operator==(const TLstring& other) const { return bytes() == other.bytes(); }
    // Byte-wise, unsigned, a prefix first: the order of map keys.
    bool operator<(const TLstring& other) const { return bytes() < other.bytes(); }

private:
    explicit TLstring(QByteArray&& bytes, int);
};

} // namespace tl::core
