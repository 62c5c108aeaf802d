#pragma once

#include <QtGlobal>

namespace cvd::platform {

// The system's toast service as the toast registries use it.
class ToastBackend
{
public:
    virtual ~ToastBackend() = default;

    // Prepares the service; false when the system has none (the reason is logged here).
    virtual bool initialize() = 0;
    // Whether the desktop is meant to have the service; without it a failed start is no fault.
    virtual bool isExpected() const { return true; }
    // Takes the shown toast off the screen.
    virtual void hide(quint64 toastId) = 0;
    virtual void release() = 0;

protected:
    ToastBackend() = default;
    ToastBackend(const ToastBackend&) = default;
    ToastBackend& operator=(const ToastBackend&) = default;
};

} // namespace cvd::platform
