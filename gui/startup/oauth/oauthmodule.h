#pragma once

#include "core/moduletable.h"
#include "gui/startup/oauth/oauthcodeflow.h"

#include <memory>

namespace cvd::gui {

struct OAuthModuleEntry;

// The program's side of the single sign-on's flow: Qt NetworkAuth lives in a module of its own,
// opened when the first sign-on page is made, so the program starts without it. It is looked for
// where every module of the program is (ProgramModule). GUI thread.
class OAuthModule
{
public:
    // Looks for the module on behalf of a program in programFolder.
    explicit OAuthModule(const QString& programFolder);

    // The module of this process, found from the running program's folder.
    static OAuthModule& instance();

    // A new flow (OAuthModuleEntry::createFlow); null when the module is missing or does not load,
    // logged once.
    std::unique_ptr<OAuthCodeFlow> createFlow(quint16 replyPort);

private:
    ModuleTable<OAuthModuleEntry> m_table;
};

} // namespace cvd::gui
