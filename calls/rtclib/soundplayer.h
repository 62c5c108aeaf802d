#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace cvd::rtclib::detail {

class TaskThread;

// Plays PCM sounds one at a time on a thread of its own: a new sound stops the one playing.
class SoundPlayer
{
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Takes the floating sink; the samples are 16-bit little-endian mono at 44100 Hz.
    void play(GstElement* sink, std::vector<uint8_t> pcm);

private:
    void run(GstElement* sink, const std::vector<uint8_t>& pcm, unsigned generation);

    std::atomic<unsigned> m_generation{0};
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<TaskThread> m_thread;
};

} // namespace cvd::rtclib::detail
