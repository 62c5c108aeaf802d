/*
 * Packs several requests, already laid out, into the body of one message. add() keeps a running
 * size from which serialize(), reached through setMessageId(), dimensions the buffer, so an item's
 * body must not change its length in between.
 */
#include "net/requestscontainer.h"

namespace cvd::net {

namespace {

constexpr quint32 ContainerId = 0x8d5f4276;
constexpr quint32 VectorId = 0x1cb5c415;
constexpr quint32 InnerMessageId = 0xe80337ea;
constexpr qint32 ContainerHeaderBytes = 12;
constexpr qint32 InnerHeaderBytes = 16;
constexpr qint32 PlaintextHeaderBytes = 32;

qint32 bodyLength(const Request& item)
{
    return item.hashedLength() - PlaintextHeaderBytes;
}

} // namespace

RequestsContainer::RequestsContainer()
    : Request(0, nullptr, false, 0, 0)
{}

void RequestsContainer::add(const QSharedPointer<Request>& item)
{
    // The 16 bytes are the four integers ahead of each body: marker, two message id halves and
    // sequence number.
    m_totalSize += tl::core::TLstream::stringUnits(bodyLength(*item)) * 4 + InnerHeaderBytes;
    m_items.append(item);
}

void RequestsContainer::serialize()
{
    prepareBuffer(m_totalSize + ContainerHeaderBytes);
    m_plaintext << qint32(ContainerId) << qint32(VectorId) << qint32(m_items.size());
    for (const QSharedPointer<Request>& item : std::as_const(m_items)) {
        const quint64 msgId = quint64(item->messageId());
        m_plaintext << qint32(InnerMessageId) << qint32(quint32(msgId)) << qint32(quint32(msgId >> 32))
                    << item->seqNo();
        const char* bytes = reinterpret_cast<const char*>(item->plaintext().constData());
        // Wraps the item's bytes without a copy, past its header and short of its padding; m_items
        // keeps them alive.
        m_plaintext << QByteArray::fromRawData(bytes + PlaintextHeaderBytes, bodyLength(*item));
    }
}

} // namespace cvd::net
