#include "mmedia/callrecord/buffersqueue.h"

#include <cstring>

namespace cvd::calls {

void BuffersQueue::init(quint32 capacity, quint32 bufferSize)
{
    if (m_initialized) {
        return;
    }
    m_capacity = capacity;
    m_bufferSize = bufferSize;
    m_readCount = 0;
    m_writeCount = 0;
    m_buffers = std::make_unique<Buffer[]>(capacity);
    for (quint32 i = 0; i < capacity; ++i) {
        m_buffers[i].data = std::make_unique<quint8[]>(bufferSize);
    }
    m_initialized = true;
}

BuffersQueue::Buffer* BuffersQueue::push(const void* data, quint32 size)
{
    if (data == nullptr || size == 0 || size > m_bufferSize || !m_initialized || isFull()) {
        return nullptr;
    }
    Buffer& buffer = m_buffers[m_writeCount % m_capacity];
    std::memcpy(buffer.data.get(), data, size);
    buffer.size = size;
    buffer.used = true;
    ++m_writeCount;
    return &buffer;
}

bool BuffersQueue::pop(const std::function<void(const Buffer&)>& consumer)
{
    if (!m_initialized || m_readCount >= m_writeCount) {
        return false;
    }
    Buffer& buffer = m_buffers[m_readCount % m_capacity];
    if (!buffer.used) {
        return false;
    }
    if (consumer) {
        consumer(buffer);
    }
    buffer.used = false;
    buffer.size = 0;
    ++m_readCount;
    return true;
}

bool BuffersQueue::isEmpty() const
{
    return !m_initialized || m_readCount >= m_writeCount;
}

bool BuffersQueue::isFull() const
{
    return m_initialized && m_writeCount >= m_readCount + m_capacity;
}

void BuffersQueue::clear()
{
    if (!m_initialized) {
        return;
    }
    m_initialized = false;
    m_readCount = 0;
    m_writeCount = 0;
    m_buffers.reset();
}

} // namespace cvd::calls
