#include "platform/linux/xdgdesktopshell.h"

#include "platform/linux/desktopentry.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace cvd::platform {

namespace {

constexpr int FileManagerTimeoutMs = 3000;

} // namespace

XdgDesktopShell::XdgDesktopShell(const QString& dataHome, const QString& configHome,
                                 const QDBusConnection& bus)
    : m_dataHome(dataHome)
    , m_configHome(configHome)
    , m_bus(bus)
{}

QString XdgDesktopShell::schemeEntryPath() const
{
    return m_dataHome + QStringLiteral("/applications/") + QLatin1String(DesktopFileId);
}

QString XdgDesktopShell::autostartEntryPath() const
{
    return m_configHome + QStringLiteral("/autostart/") + QLatin1String(DesktopFileId);
}

QString XdgDesktopShell::mimeappsPath() const
{
    return m_configHome + QStringLiteral("/mimeapps.list");
}

bool XdgDesktopShell::registerUrlHandler(const QString& programPath)
{
    if (!writeFileIfChanged(schemeEntryPath(), schemeHandlerEntry(programPath))) {
        return false;
    }
    QFile mimeapps(mimeappsPath());
    QString text;
    if (mimeapps.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(mimeapps.readAll());
    }
    return writeFileIfChanged(mimeappsPath(), withDefaultApplication(text, QLatin1String(SchemeMimeType),
                                                                     QLatin1String(DesktopFileId)));
}

bool XdgDesktopShell::setAutostart(bool enable, const QString& programPath)
{
    if (enable) {
        return writeFileIfChanged(autostartEntryPath(), autostartEntry(programPath));
    }
    QFile entry(autostartEntryPath());
    return !entry.exists() || entry.remove();
}

bool XdgDesktopShell::showItemInFolder(const QString& filePath)
{
    const QFileInfo file(filePath);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    if (m_bus.isConnected() &&
        m_bus.call(call, QDBus::Block, FileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

} // namespace cvd::platform
