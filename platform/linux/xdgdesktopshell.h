#pragma once

#include "platform/desktopshell.h"

#include <QDBusConnection>
#include <QString>

namespace cvd::platform {

// The desktop shell the freedesktop way: a desktop entry in the user's applications folder that
// handles the link scheme and is its default in mimeapps.list, an entry in the autostart folder,
// the file manager's ShowItems over D-Bus with the folder opened as the fallback. The system's
// idle time is not asked for: the caller keeps its own.
class XdgDesktopShell : public DesktopShell
{
public:
    XdgDesktopShell(const QString& dataHome, const QString& configHome,
                    const QDBusConnection& bus = QDBusConnection::sessionBus());

    bool registerUrlHandler(const QString& programPath) override;
    bool setAutostart(bool enable, const QString& programPath) override;
    bool showItemInFolder(const QString& filePath) override;
    qint64 systemIdleMs() override { return -1; }

    QString schemeEntryPath() const;
    QString autostartEntryPath() const;
    QString mimeappsPath() const;

private:
    QString m_dataHome;
    QString m_configHome;
    QDBusConnection m_bus;
};

} // namespace cvd::platform
