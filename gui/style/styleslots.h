#pragma once

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>

namespace cvd::gui {

// A style's table of values that a loader fills one slot at a time, the first time the slot is
// asked for, from any thread; a slot set without a loader keeps its value.
template <typename T, std::size_t N> class StyleSlots
{
public:
    using Loader = std::function<void(int)>;

    const T& get(int index) const
    {
        std::atomic<bool>& loaded = m_loaded[std::size_t(index)];
        if (!loaded.load(std::memory_order_acquire)) {
            QMutexLocker locker(&m_mutex);
            // Asked already and not loaded: the slot's own loader asks what it holds so far.
            if (!loaded.load(std::memory_order_relaxed) && !m_asked[std::size_t(index)]) {
                m_asked[std::size_t(index)] = true;
                if (m_loader) {
                    m_loader(index);
                }
                loaded.store(true, std::memory_order_release);
            }
        }
        return m_values[std::size_t(index)];
    }

    // Called by the loader, or before any slot is asked for.
    void set(int index, T value) { m_values[std::size_t(index)] = std::move(value); }

    // Every slot is asked again.
    void setLoader(Loader loader)
    {
        QMutexLocker locker(&m_mutex);
        m_loader = std::move(loader);
        m_asked = {};
        for (std::atomic<bool>& loaded : m_loaded) {
            loaded.store(false, std::memory_order_release);
        }
    }

private:
    std::array<T, N> m_values{};
    Loader m_loader;
    mutable std::array<bool, N> m_asked{};
    mutable std::array<std::atomic<bool>, N> m_loaded{};
    mutable QRecursiveMutex m_mutex;
};

} // namespace cvd::gui
