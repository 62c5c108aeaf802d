/*
 * Implements an intrusive shared pointer for objects derived from CVLObject. Each non-null Ptr
 * owns one reference: copies and casts retain, moves hand the reference over, and the destructor
 * releases it. Assignments and resets build a temporary and swap with it, so the old reference is
 * dropped last, by the temporary's destructor. Comparison and hashing go by address, not by
 * content.
 */
#pragma once

#include "tl/core/cvlobject.h"

#include <QHashFunctions>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tl {

namespace core {
// U* converts to T*: a reference to U is also one to T.
template <typename U, typename T>
concept PointerTo = std::is_convertible_v<U*, T*>;
} // namespace core

// A shared reference to a schema object: the count lives in the object itself, so a copy is one
// atomic step and an object is one block of the object pool. Copying, moving and destroying need
// only a declaration of T; making one from a T* needs T complete.
template <typename T> class Ptr
{
public:
    using Type = T;
    using element_type = T;
    using value_type = T;
    using pointer = T*;

    constexpr Ptr() noexcept = default;
    constexpr Ptr(std::nullptr_t) noexcept {}
    // Adds a reference of its own, so any reference the caller already holds stays the caller's to
    // release.
    explicit Ptr(T* object) noexcept
        : m_object(object)
        , m_base(object)
    {
        if (m_base) {
            m_base->retain();
        }
    }
    Ptr(const Ptr& other) noexcept
        : m_object(other.m_object)
        , m_base(other.m_base)
    {
        if (m_base) {
            m_base->retain();
        }
    }
    // The reference changes hands without touching the count; the source becomes null.
    Ptr(Ptr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
        , m_base(std::exchange(other.m_base, nullptr))
    {}
    // Converts to a base or to const. The object pointer may change address on the way, while the
    // base pointer is copied as it is.
    template <core::PointerTo<T> U>
    Ptr(const Ptr<U>& other) noexcept
        : m_object(other.m_object)
        , m_base(other.m_base)
    {
        if (m_base) {
            m_base->retain();
        }
    }
    template <core::PointerTo<T> U>
    Ptr(Ptr<U>&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
        , m_base(std::exchange(other.m_base, nullptr))
    {}
    ~Ptr()
    {
        if (m_base) {
            m_base->release();
        }
    }

    Ptr& operator=(const Ptr& other) noexcept
    {
        // The new object is retained before the old one is released, which keeps self-assignment
        // correct, as well as assignment from a Ptr that the old object itself holds.
        Ptr(other).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& other) noexcept
    {
        // On self-move the temporary takes the reference and the swap gives it back.
        Ptr(std::move(other)).swap(*this);
        return *this;
    }
    template <core::PointerTo<T> U> Ptr& operator=(const Ptr<U>& other) noexcept
    {
        Ptr(other).swap(*this);
        return *this;
    }
    template <core::PointerTo<T> U> Ptr& operator=(Ptr<U>&& other) noexcept
    {
        Ptr(std::move(other)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) noexcept
    {
        clear();
        return *this;
    }

    // A new object built from the arguments, holding its first reference.
    template <typename... Args> [[nodiscard]] static Ptr create(Args&&... args)
    {
        Ptr made;
        // Dropping const lets Ptr<const X> build its object too. If the constructor throws, made
        // is still null and releases nothing.
        made.m_object = new std::remove_const_t<T>(std::forward<Args>(args)...);
        made.m_base = made.m_object;
        // Takes the first reference through adopt(), where the other constructors retain().
        made.m_base->adopt();
        return made;
    }

    T* data() const noexcept { return m_object; }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    bool isNull() const noexcept { return !m_object; }
    explicit operator bool() const noexcept { return m_object; }
    bool operator!() const noexcept { return !m_object; }

    // This Ptr is already null when the old reference is released, so code run by that release
    // sees it empty.
    void clear() noexcept { Ptr().swap(*this); }
    void reset() noexcept { clear(); }
    void reset(T* object) noexcept { Ptr(object).swap(*this); }
    void swap(Ptr& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_base, other.m_base);
    }

    // Unchecked, and it cannot go down from a virtual base: the language forbids static_cast
    // there, so dynamicCast is needed.
    template <typename U> Ptr<U> staticCast() const { return Ptr<U>(static_cast<U*>(m_object), m_base); }
    template <typename U> Ptr<U> dynamicCast() const
    {
        U* cast = dynamic_cast<U*>(m_object);
        // A failed cast gives a null Ptr and leaves the count alone.
        return cast ? Ptr<U>(cast, m_base) : Ptr<U>();
    }
    template <typename U> Ptr<U> constCast() const { return Ptr<U>(const_cast<U*>(m_object), m_base); }

private:
    // The converting constructors and the casts use private members of Ptr<U>, which is a
    // different class.
    template <typename U> friend class Ptr;

    // Used by the casts: shares the object through the base pointer already known, adding a
    // reference.
    Ptr(T* object, const core::CVLObject* base) noexcept
        : m_object(object)
        , m_base(base)
    {
        if (m_base) {
            m_base->retain();
        }
    }

    T* m_object = nullptr;
    // The same object seen as its counted base, kept apart so that retain and release need no
    // definition of T. Both pointers are null or both are set.
    const core::CVLObject* m_base = nullptr;
};

template <typename T, typename U> bool operator==(const Ptr<T>& left, const Ptr<U>& right) noexcept
{
    return left.data() == right.data();
}

template <typename T, typename U> bool operator==(const Ptr<T>& left, const U* right) noexcept
{
    return left.data() == right;
}

template <typename T> bool operator==(const Ptr<T>& left, std::nullptr_t) noexcept
{
    return left.isNull();
}

// Hashes the address, in line with operator==: two objects with equal content are different keys.
template <typename T> size_t qHash(const Ptr<T>& object, size_t seed = 0) noexcept
{
    return ::qHash(object.data(), seed);
}

// The three free casts carry the names Qt uses for QSharedPointer, so code written in that style
// works with Ptr.
template <typename X, typename T> Ptr<X> qSharedPointerCast(const Ptr<T>& object)
{
    return object.template staticCast<X>();
}

template <typename X, typename T> Ptr<X> qSharedPointerDynamicCast(const Ptr<T>& object)
{
    return object.template dynamicCast<X>();
}

template <typename X, typename T> Ptr<X> qSharedPointerConstCast(const Ptr<T>& object)
{
    return object.template constCast<X>();
}

} // namespace tl
