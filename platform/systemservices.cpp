#include "platform/systemservices.h"

#include "platform/linux/registrystore.h"
#include "platform/linux/xdgdesktopshell.h"
#include "platform/registry.h"

#include <QStandardPaths>

namespace cvd::platform {

namespace {

struct Layer
{
    std::shared_ptr<RegistryStore> registry;
    std::unique_ptr<DesktopShell> shell;
};

Layer& layer()
{
    static Layer instance;
    return instance;
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace

std::shared_ptr<RegistryStore> SystemServices::registry()
{
    Layer& current = layer();
    if (!current.registry) {
        // The per-user store; the system provides the key of the programs started with the session.
        current.registry =
            std::make_shared<RegistryStore>(configHome() + QStringLiteral("/Corvani/registry.json"),
                                            QStringList{QString::fromLatin1(RunKeyPath)});
    }
    return current.registry;
}

DesktopShell& SystemServices::shell()
{
    Layer& current = layer();
    if (!current.shell) {
        current.shell = std::make_unique<XdgDesktopShell>(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), configHome());
    }
    return *current.shell;
}

void SystemServices::install(std::shared_ptr<RegistryStore> registry, std::unique_ptr<DesktopShell> shell)
{
    layer().registry = std::move(registry);
    layer().shell = std::move(shell);
}

} // namespace cvd::platform
