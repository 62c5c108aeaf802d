#include "gui/web/webhelperframes.h"

#include <QCborValue>
#include <QtEndian>

namespace cvd::gui {

namespace {

constexpr qsizetype HeaderSize = 4;

} // namespace

WebHelperFrames::WebHelperFrames(qsizetype maxFrame)
    : m_maxFrame(maxFrame)
{}

QByteArray WebHelperFrames::encode(const QCborMap& message)
{
    const QByteArray payload = message.toCborValue().toCbor();
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

bool WebHelperFrames::append(const QByteArray& bytes)
{
    if (!m_broken) {
        m_buffer.append(bytes);
    }
    return !m_broken;
}

std::optional<QCborMap> WebHelperFrames::next()
{
    if (m_broken || m_buffer.size() < HeaderSize) {
        return std::nullopt;
    }
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (qint64(length) > qint64(m_maxFrame)) {
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() - HeaderSize < qsizetype(length)) {
        return std::nullopt;
    }
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(m_buffer.mid(HeaderSize, qsizetype(length)), &error);
    m_buffer.remove(0, HeaderSize + qsizetype(length));
    if (error.error != QCborError::NoError || !value.isMap()) {
        return QCborMap();
    }
    return value.toMap();
}

} // namespace cvd::gui
