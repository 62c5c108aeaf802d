#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstddef>

namespace tl::core {

class TLstream;

// The root of every TL value: its constructor id, wire form, size and both log texts. Objects
// held by `tl::Ptr` carry their reference count here and come from the per-thread object pool.
class CVLObject
{
public:
    virtual ~CVLObject() = default;

    virtual bool isModel() const { return false; }
    virtual bool isRequest() const { return false; }
    virtual quint32 typeId() const = 0;
    virtual qint32 byteSize() const = 0;
    virtual void toStream(TLstream& stream) const = 0;
    virtual void fromStream(TLstream& stream) = 0;
    virtual QString toString() const = 0;
    virtual QString toHexString() const = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    void retain() const noexcept { m_references.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes. A sole holder needs no atomic step: no
    // other thread can take a reference it does not hold.
    void release() const noexcept
    {
        if (m_references.load(std::memory_order_acquire) == 1 ||
            m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    // The first reference of an object nobody else holds yet.
    void adopt() const noexcept { m_references.store(1, std::memory_order_relaxed); }

protected:
    constexpr CVLObject() = default;
    // A copy is a new object: it starts without references.
    CVLObject(const CVLObject&) noexcept {}
    CVLObject& operator=(const CVLObject&) noexcept { return *this; }

private:
    mutable std::atomic<int> m_references{0};
};

// What one size class of the calling thread's object pool keeps at most, and what all of its
// classes keep now.
inline constexpr std::size_t PoolListBytes = 64 * 1024;
std::size_t pooledBytes();

} // namespace tl::core
