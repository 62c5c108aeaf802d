/*
 * Recycles frame memory through a small locked free list: take() hands out a buffer whose deleter
 * calls giveBack(), which keeps it or, with three already free, deletes it.
 */
#include "calls/rtclib/framebuffers.h"

#include <algorithm>

namespace cvd::rtclib::detail {

namespace {

// Enough for a frame being shown, the next one waiting and the one being made.
constexpr size_t KeptFree = 3;

} // namespace

std::shared_ptr<uint8_t> FrameBuffers::take(size_t size)
{
    auto* buffer = new std::vector<uint8_t>();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            const auto same = std::find_if(m_free.begin(), m_free.end(),
                                           [size](const auto& free) { return free.size() == size; });
            // Without an exact match the last free buffer is reused and resized.
            const auto chosen = same != m_free.end() ? same : m_free.end() - 1;
            *buffer = std::move(*chosen);
            m_free.erase(chosen);
        }
    }
    buffer->resize(size);
    // The deleter holds the pool itself, so the pool outlives its buffers; it must therefore be
    // owned by a shared_ptr.
    return std::shared_ptr<uint8_t>(
        buffer->data(), [self = shared_from_this(), buffer](uint8_t*) { self->giveBack(buffer); });
}

void FrameBuffers::giveBack(std::vector<uint8_t>* buffer)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.size() < KeptFree) {
            m_free.push_back(std::move(*buffer));
        }
    }
    delete buffer;
}

} // namespace cvd::rtclib::detail
