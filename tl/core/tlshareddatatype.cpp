/*
 * Manages a reference-counted payload with copy on write. Copies of the value share one payload,
 * and data() clones it before a change when others hold it too. Reading from a stream goes through
 * data(), so it never alters other holders' content, and it throws when there is no payload to
 * read into.
 */
#include "tl/core/tlshareddatatype.h"

#include "tl/core/tlabstracttypedata.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlstream.h"

namespace tl::core {

namespace {
constexpr quint32 StringTypeId = 0xb5286e24;
}

TLSharedDataType::TLSharedDataType(const TLSharedDataType& other)
    : CVLObject(other)
    , m_data(other.m_data)
{
    if (m_data) {
        m_data->ref.ref();
    }
}

TLSharedDataType& TLSharedDataType::operator=(const TLSharedDataType& other)
{
    if (m_data == other.m_data) {
        return *this;
    }
    // The new reference is taken before the old one is dropped, so the incoming payload stays
    // alive even if releasing the old one destroys other.
    if (other.m_data) {
        other.m_data->ref.ref();
    }
    release();
    m_data = other.m_data;
    return *this;
}

TLSharedDataType::~TLSharedDataType()
{
    release();
}

void TLSharedDataType::release()
{
    // deref() returns false when the count reaches zero, so the last holder deletes. The pointer
    // is then nulled, which makes a second call harmless.
    if (m_data && !m_data->ref.deref()) {
        delete m_data;
    }
    m_data = nullptr;
}

qint32 TLSharedDataType::byteSize() const
{
    // An empty string takes one unit: a zero length byte and three bytes of padding.
    return m_data ? m_data->size() : 4;
}

void TLSharedDataType::toStream(TLstream& stream) const
{
    if (m_data) {
        m_data->write(stream);
    } else {
        stream << QByteArray();
    }
}

void TLSharedDataType::fromStream(TLstream& stream)
{
    data()->read(stream);
}

QString TLSharedDataType::toString() const
{
    return m_data ? m_data->toString() : QStringLiteral("\"\"");
}

QString TLSharedDataType::toHexString() const
{
    return m_data ? m_data->toHexString() : QStringLiteral("00000000");
}

const TLAbstractTypeData* TLSharedDataType::cdata() const
{
    // The type is checked before the payload, so a value of another type reports a bad type id
    // even when it is empty.
    if (typeId() != StringTypeId) {
        throw TLBadTypeIdException("TLSharedDataType::cdata", typeId(), StringTypeId);
    }
    if (!m_data) {
        throw CVException("TLSharedDataType::cdata", "data == nullptr");
    }
    return m_data;
}

TLAbstractTypeData* TLSharedDataType::data()
{
    if (!m_data) {
        throw CVException("TLSharedDataType::data", "data == nullptr");
    }
    // A count of 1 means this value is the sole holder and may be changed in place.
    if (m_data->ref.loadRelaxed() != 1) {
        // Cloned before the release: if cloning throws, the value keeps its payload.
        TLAbstractTypeData* copy = m_data->clone();
        release();
        m_data = copy;
    }
    return m_data;
}

} // namespace tl::core
