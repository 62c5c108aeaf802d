#pragma once

#include <QString>

namespace cvd {

// The application shell's handling of the program's own links, reached from the text engine that
// sits below the shell. The shell installs its router at start-up; while none is installed no
// address counts as the program's own.
class AppLinkRouter
{
public:
    virtual ~AppLinkRouter() = default;

    // True when url is one of the program's own links and the application took it over.
    virtual bool route(const QString& url) = 0;

    // Null when none is installed.
    static AppLinkRouter* current();
    // The router stays the caller's; null uninstalls.
    static void install(AppLinkRouter* router);
};

} // namespace cvd
