#pragma once

#include "platform/toastbackend.h"

namespace cvd::platform {

// The desktop has no toast service of that kind: the desktop notifications use the notification
// service instead, so initialisation reports toasts as unsupported.
class NoToastBackend : public ToastBackend
{
public:
    bool initialize() override;
    bool isExpected() const override { return false; }
    void hide(quint64) override {}
    void release() override {}
};

} // namespace cvd::platform
