#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace cvd::calls {

// A ring of buffers allocated once, so that queued audio blocks and video frames need no
// allocation of their own. The counters only grow; buffer n is entry n modulo the capacity, and the
// buffers from readCount to writeCount - 1 are in use, oldest first.
class BuffersQueue
{
public:
    struct Buffer
    {
        std::unique_ptr<quint8[]> data;
        quint32 size = 0;
        bool used = false;
    };

    BuffersQueue() = default;
    BuffersQueue(const BuffersQueue&) = delete;
    BuffersQueue& operator=(const BuffersQueue&) = delete;

    // No effect when already initialised.
    void init(quint32 capacity, quint32 bufferSize);
    // The buffer holding a copy of the bytes; null for no data, too many bytes, no queue or a full one.
    Buffer* push(const void* data, quint32 size);
    // Releases the oldest buffer after handing it to the consumer; false when none is in use.
    bool pop(const std::function<void(const Buffer&)>& consumer = {});
    bool isEmpty() const;
    bool isFull() const;
    void clear();

    bool isInitialized() const { return m_initialized; }
    quint32 capacity() const { return m_capacity; }
    quint32 bufferSize() const { return m_bufferSize; }

private:
    bool m_initialized = false;
    quint32 m_capacity = 0;
    quint32 m_bufferSize = 0;
    quint32 m_readCount = 0;
    quint32 m_writeCount = 0;
    std::unique_ptr<Buffer[]> m_buffers;
};

} // namespace cvd::calls
