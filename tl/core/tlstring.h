#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlstream.h"

#include <QByteArray>
#include <QString>

namespace tl::core {

// A TL string: UTF-8 text or arbitrary bytes, implicitly shared. The empty value holds no
// allocation, so the many empty fields of a decoded object cost nothing.
class TLstring final : public CVLObject
{
public:
    static constexpr quint32 TypeId = 0xb5286e24;

    TLstring() = default;
    TLstring(const QString& text);
    TLstring(const char* text);
    static TLstring fromBytes(QByteArray bytes);

    quint32 typeId() const override { return TypeId; }
    qint32 byteSize() const override;
    Q_ALWAYS_INLINE void toStream(TLstream& stream) const override { stream << m_bytes; }
    void fromStream(TLstream& stream) override;
    // The text in quotes, cut after 255 UTF-16 units with " ...".
    QString toString() const override;
    QString toHexString() const override;

    QString toQString() const;
    QByteArray toByteArray() const { return m_bytes; }
    const QByteArray& bytes() const { return m_bytes; }

    bool operator==(const TLstring& other) const { return m_bytes == other.m_bytes; }
    // Byte-wise, unsigned, a prefix first: the order of map keys.
    bool operator<(const TLstring& other) const { return m_bytes < other.m_bytes; }

private:
    explicit TLstring(QByteArray&& bytes, int);

    QByteArray m_bytes;
};

} // namespace tl::core
