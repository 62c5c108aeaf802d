#include "tl/core/tlstring.h"

#include "tl/core/tlstringdata.h"

namespace tl::core {

namespace {
const QByteArray& emptyBytes()
{
    static const QByteArray empty;
    return empty;
}
} // namespace

TLstring::TLstring()
    : TLSharedDataType(new TLstringData())
{}

TLstring::TLstring(const QString& text)
    : TLSharedDataType(new TLstringData(text.toUtf8()))
{}

TLstring::TLstring(const char* text)
    : TLSharedDataType(new TLstringData(QByteArray(text)))
{}

TLstring::TLstring(QByteArray&& bytes, int)
    : TLSharedDataType(new TLstringData(std::move(bytes)))
{}

TLstring TLstring::fromBytes(QByteArray bytes)
{
    return TLstring(std::move(bytes), 0);
}

QString TLstring::toQString() const
{
    return QString::fromUtf8(static_cast<const TLstringData*>(cdata())->bytes);
}

QByteArray TLstring::toByteArray() const
{
    return static_cast<const TLstringData*>(cdata())->bytes;
}

const QByteArray& TLstring::bytes() const
{
    const TLAbstractTypeData* data = payload();
    return data ? static_cast<const TLstringData*>(data)->bytes : emptyBytes();
}

} // namespace tl::core
