/*
 * Keeps a string as raw bytes and turns it into text, wire units or a hex dump on request. Text
 * enters as UTF-8, and TLstream alone handles the length prefix and padding of the wire form.
 */
#include "tl/core/tlstring.h"

#include "tl/core/tlstream.h"

namespace tl::core {

namespace {

constexpr qsizetype MaxShownUnits = 255;

} // namespace

TLstring::TLstring(const QString& text)
    : m_bytes(text.toUtf8())
{}

TLstring::TLstring(const char* text)
    : m_bytes(text)
{}

TLstring::TLstring(QByteArray&& bytes, int)
    : m_bytes(std::move(bytes))
{}

TLstring TLstring::fromBytes(QByteArray bytes)
{
    return TLstring(std::move(bytes), 0);
}

qint32 TLstring::byteSize() const
{
    // Five bytes take (5 + 1 + 3) / 4 = 2 units, so 8 bytes with prefix and padding.
    return 4 * TLstream::stringUnits(m_bytes.size());
}

void TLstring::fromStream(TLstream& stream)
{
    stream >> m_bytes;
}

QString TLstring::toString() const
{
    const QString text = QString::fromUtf8(m_bytes);
    QString out;
    // Six more for two quotes and the four characters of " ...".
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

QString TLstring::toHexString() const
{
    TLstream stream;
    stream << m_bytes;
    return stream.hexDump(true);
}

QString TLstring::toQString() const
{
    return QString::fromUtf8(m_bytes);
}

} // namespace tl::core
