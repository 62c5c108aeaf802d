#pragma once

#include <memory>

namespace cvd::platform {

class DesktopShell;
class RegistryStore;

// The platform layer under the registry and shell functions: the registry store and the desktop
// shell, the Linux ones on first use. Tests install their own before they call those functions.
class SystemServices
{
public:
    static std::shared_ptr<RegistryStore> registry();
    static DesktopShell& shell();

    static void install(std::shared_ptr<RegistryStore> registry, std::unique_ptr<DesktopShell> shell);

    SystemServices() = delete;
};

} // namespace cvd::platform
