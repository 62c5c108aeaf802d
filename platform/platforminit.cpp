#include "platform/platforminit.h"

#include "base/objects/peerid.h"
#include "core/applog.h"
#include "core/clock.h"
#include "platform/desktopshell.h"
#include "platform/logcategories.h"
#include "platform/registry.h"
#include "platform/systemservices.h"
#include "platform/toastregistry.h"

#include <QDir>
#include <QStandardPaths>

#include <atomic>

namespace cvd::platform {

namespace {

std::atomic<qint64> lastUserActivityMs{0};

void logError(const char* text)
{
    log(logcat::System, LogLevel::Error, 0, text);
}

} // namespace

bool initialize()
{
    if (!registerUrlScheme()) {
        logError("initialize() failed to register app uri scheme");
    }
    if (!initializeToasts() && toastsExpected()) {
        logError("initialize() failed to initialize toasts");
    }
    return true;
}

void uninitialize()
{
    hideToasts(base::OrgPeerId{0, base::PeerId()});
    releaseToasts();
}

bool showInFolder(const QString& path)
{
    return SystemServices::shell().showItemInFolder(QDir::toNativeSeparators(path));
}

QString defaultRecordsFolder()
{
    const QString folder =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                                 QDir::separator() + QStringLiteral("Corvani"));
    return QDir().mkpath(folder) ? folder : QDir::homePath();
}

qint64 userIdleTimeMs()
{
    const qint64 system = SystemServices::shell().systemIdleMs();
    if (system >= 0) {
        return system;
    }
    return Clock::instance().elapsedMs() - lastUserActivityMs.load(std::memory_order_relaxed);
}

void markUserActivity()
{
    lastUserActivityMs.store(Clock::instance().elapsedMs(), std::memory_order_relaxed);
}

} // namespace cvd::platform
