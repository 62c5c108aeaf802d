#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QSharedPointer>

namespace cvd::net {

// One message as the transport handles it: the object, its send options, the plaintext it is
// encrypted from (salt, session id, message id, sequence number, length, body, zero padding)
// and the count of its sendings. Whoever touches it holds the lock of the map it sits in.
class Request
{
public:
    Request(qint64 requestId, tl::Ptr<tl::core::CVLObject> object, bool contentRelated, qint64 timeout,
            qint32 maxSends);
    virtual ~Request() = default;

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    virtual bool isContainer() const { return false; }

    // Lays the body out again and writes the ids into the header.
    void setMessageId(qint64 msgId, qint64 salt, qint64 sessionId);
    void setSeqNo(qint32 seqNo);
    qint64 messageId() const;
    qint32 seqNo() const;
    // The container that carried its last sending, whose id comes after its own; 0 when it went
    // alone.
    void setContainerId(qint64 containerId) { m_containerId = containerId; }
    qint64 containerId() const { return m_containerId; }

    // The plaintext size in bytes, a multiple of 16.
    qint32 byteSize() const { return m_plaintext.byteSize(); }
    // The bytes the message key covers: the plaintext without its padding.
    qint32 hashedLength() const { return byteSize() - m_padding; }
    qint32 padding() const { return m_padding; }
    const tl::core::TLstream& plaintext() const { return m_plaintext; }

    void markSent();
    void setAcknowledged() { m_acknowledged = true; }
    // Makes a sent request like a new one for a new remote session, to be sent under a new
    // message id; the body and the count of its sendings stay.
    void reset();
    // No message id yet: never sent, or reset since.
    bool needsMessageId() const { return m_needsMessageId; }
    qint64 resendTimeout() const;

    qint64 requestId() const { return m_requestId; }
    const tl::Ptr<tl::core::CVLObject>& object() const { return m_object; }
    bool isContentRelated() const { return m_contentRelated; }
    bool isAcknowledged() const { return m_acknowledged; }
    qint32 maxSendings() const { return m_maxSends; }
    qint64 lastSentTime() const { return m_lastSentMs; }
    qint32 sendingCount() const { return m_sendCount; }

protected:
    virtual void serialize();
    void prepareBuffer(qint32 length);

    tl::core::TLstream m_plaintext;

private:
    qint64 m_requestId;
    tl::Ptr<tl::core::CVLObject> m_object;
    bool m_contentRelated;
    qint64 m_timeout;
    qint32 m_maxSends;
    qint32 m_padding = 0;
    qint64 m_lastSentMs = 0;
    qint32 m_sendCount = 0;
    qint64 m_containerId = 0;
    bool m_acknowledged = false;
    bool m_needsMessageId = true;
};

} // namespace cvd::net
