#pragma once

namespace cvd {

// Gives T one process-wide instance, made on first use and kept until the process ends.
// T declares CVSingleton<T> a friend when its constructor is private.
template <typename T> class CVSingleton
{
public:
    static T* instance()
    {
        static T* const object = new T();
        return object;
    }

    CVSingleton(const CVSingleton&) = delete;
    CVSingleton& operator=(const CVSingleton&) = delete;

protected:
    CVSingleton() = default;
    ~CVSingleton() = default;
};

} // namespace cvd
