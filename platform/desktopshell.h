#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::platform {

// What the platform initialisation and the registry integration ask of the desktop beyond the
// registry store: the link scheme's handler, start with the session, a file shown in its folder
// and the system's idle time.
class DesktopShell
{
public:
    virtual ~DesktopShell() = default;

    // Makes the program at the path the default handler of its link scheme.
    virtual bool registerUrlHandler(const QString& programPath) = 0;
    // Starts the program with the user's session, or no longer.
    virtual bool setAutostart(bool enable, const QString& programPath) = 0;
    // Opens the file's folder with the file selected; true when the desktop took the request.
    virtual bool showItemInFolder(const QString& filePath) = 0;
    // Milliseconds since the last input the system saw, -1 when it cannot tell.
    virtual qint64 systemIdleMs() = 0;

protected:
    DesktopShell() = default;
    DesktopShell(const DesktopShell&) = default;
    DesktopShell& operator=(const DesktopShell&) = default;
};

} // namespace cvd::platform
