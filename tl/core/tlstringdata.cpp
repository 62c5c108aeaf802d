/*
 * Holds string bytes, passes them through TLstream in both directions and renders them as quoted
 * text or as a hex dump of their wire form.
 */
#include "tl/core/tlstringdata.h"

#include "tl/core/tlstream.h"

namespace tl::core {

namespace {
constexpr qsizetype MaxShownUnits = 255;
}

void TLstringData::write(TLstream& stream) const
{
    stream << bytes;
}

void TLstringData::read(TLstream& stream)
{
    stream >> bytes;
}

qint32 TLstringData::size() const
{
    // From 254 bytes on the prefix takes 4 bytes: (254 + 4 + 3) / 4 = 65 units, 260 bytes.
    return 4 * TLstream::stringUnits(bytes.size());
}

QString TLstringData::toHexString() const
{
    TLstream stream;
    stream << bytes;
    return stream.hexDump(true);
}

QString TLstringData::toString() const
{
    const QString text = QString::fromUtf8(bytes);
    QString out;
    out.reserve(qMin(text.size(), MaxShownUnits) + 6);
    out += QLatin1Char('"');
    if (text.size() <= MaxShownUnits) {
        out += text;
    } else {
        out += QStringView(text).left(MaxShownUnits);
        out += QLatin1String(" ...");
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace tl::core
