/*
 * Builds the plaintext of one message in 4-byte units and tracks its sendings. setMessageId() lays
 * out the buffer through the virtual serialize(), then fills units 0 to 5; setSeqNo() has to
 * follow it, since laying out clears unit 6. reset() wipes the ids yet leaves the body in place.
 */
#include "net/request.h"

#include "net/networklayer.h"
#include "tl/core/tlptr.h"

namespace cvd::net {

namespace {

constexpr qint32 HeaderBytes = 32;
constexpr qint32 SeqNoUnit = 6;
constexpr qint32 LengthUnit = 7;
constexpr qint32 BodyUnit = 8;

} // namespace

Request::Request(qint64 requestId, tl::Ptr<tl::core::CVLObject> object, bool contentRelated, qint64 timeout,
                 qint32 maxSends)
    : m_requestId(requestId)
    , m_object(std::move(object))
    , m_contentRelated(contentRelated)
    , m_timeout(timeout)
    , m_maxSends(maxSends)
{}

void Request::prepareBuffer(qint32 length)
{
    // A 20-byte body gets 12 bytes of padding, which makes (20 + 12 + 32) / 4 = 16 units in all.
    m_padding = length % 16 != 0 ? 16 - length % 16 : 0;
    // Cleared and sized again, so that the padding is zero whatever the buffer held before.
    m_plaintext.resize(0);
    m_plaintext.resize((length + m_padding + HeaderBytes) / 4);
    m_plaintext[LengthUnit] = quint32(length);
    m_plaintext.moveWriteCursor(BodyUnit);
}

void Request::serialize()
{
    // A container has no object and lays out its buffer in its own override.
    if (!m_object) {
        return;
    }
    prepareBuffer(m_object->byteSize());
    m_object->toStream(m_plaintext);
}

void Request::setMessageId(qint64 msgId, qint64 salt, qint64 sessionId)
{
    serialize();
    m_plaintext[0] = quint32(quint64(salt));
    m_plaintext[1] = quint32(quint64(salt) >> 32);
    m_plaintext[2] = quint32(quint64(sessionId));
    m_plaintext[3] = quint32(quint64(sessionId) >> 32);
    m_plaintext[4] = quint32(quint64(msgId));
    m_plaintext[5] = quint32(quint64(msgId) >> 32);
    m_containerId = 0;
    m_needsMessageId = false;
}

void Request::setSeqNo(qint32 seqNo)
{
    m_plaintext[SeqNoUnit] = quint32(seqNo);
}

qint64 Request::messageId() const
{
    return qint64(quint64(m_plaintext[4]) | (quint64(m_plaintext[5]) << 32));
}

qint32 Request::seqNo() const
{
    return qint32(m_plaintext[SeqNoUnit]);
}

void Request::markSent()
{
    ++m_sendCount;
    m_lastSentMs = networkElapsedMs();
}

void Request::reset()
{
    m_acknowledged = false;
    m_lastSentMs = 0;
    m_containerId = 0;
    m_needsMessageId = true;
    // The size check covers a request that was never laid out, whose buffer is still empty.
    for (qint32 unit = 0; unit <= SeqNoUnit && unit < m_plaintext.size(); ++unit) {
        m_plaintext[unit] = 0;
    }
}

qint64 Request::resendTimeout() const
{
    // Grows with the sendings: a timeout of 10000 stays 10000 up to the first one and is 30000
    // after the third.
    return m_timeout * qMax(1, m_sendCount);
}

} // namespace cvd::net
