#pragma once

#include "platform/toastbackend.h"

#include <QList>

// A toast service that is there or not, as told, and writes down the toasts it hides.
class RecordingToastBackend : public cvd::platform::ToastBackend
{
public:
    explicit RecordingToastBackend(bool available)
        : m_available(available)
    {}

    bool initialize() override { return m_available; }
    void hide(quint64 toastId) override { hidden.append(toastId); }
    void release() override { ++releases; }

    QList<quint64> hidden;
    int releases = 0;

private:
    bool m_available;
};
