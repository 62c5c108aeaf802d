#include "tl/core/tlstring.h"

#include "tl/core/tlstream.h"
#include "tl/core/tlstringdata.h"

namespace tl::core {

namespace {

const QByteArray& emptyBytes()
{
    static const QByteArray empty;
    return empty;
}

// The payload every empty string shares, so that the many empty fields of a decoded object cost no
// allocation. It keeps a reference of its own and is never freed; writers detach from it first.
TLstringData* emptyPayload()
{
    static TLstringData* const payload = new TLstringData();
    return payload;
}

TLstringData* sharedEmptyPayload()
{
    TLstringData* payload = emptyPayload();
    payload->ref.ref();
    return payload;
}

} // namespace

TLstring::TLstring()
    : TLSharedDataType(sharedEmptyPayload())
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

void TLstring::fromStream(TLstream& stream)
{
    const TLAbstractTypeData* current = payload();
    // A payload of its own is read in place; a shared one (the empty payload among them) is left
    // to its other holders.
    if (current && current->ref.loadRelaxed() == 1) {
        TLSharedDataType::fromStream(stream);
        return;
    }
    QByteArray read;
    stream >> read;
    if (!read.isEmpty()) {
        adopt(new TLstringData(std::move(read)));
    } else if (current != emptyPayload()) {
        adopt(sharedEmptyPayload());
    }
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
