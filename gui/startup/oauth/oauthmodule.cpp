#include "gui/startup/oauth/oauthmodule.h"

#include "gui/startup/oauth/oauthmoduleentry.h"

namespace cvd::gui {

OAuthModule::OAuthModule(const QString& programFolder)
    : m_table(QStringLiteral(CVD_OAUTH_MODULE_NAME), QStringLiteral(CVD_OAUTH_MODULE_PATH), programFolder,
              OAuthModuleEntrySymbol, nullptr, QStringLiteral("OAuth module"),
              QStringLiteral("single sign-on fails"))
{}

OAuthModule& OAuthModule::instance()
{
    static OAuthModule module(ProgramModule::runningProgramFolder());
    return module;
}

std::unique_ptr<OAuthCodeFlow> OAuthModule::createFlow(quint16 replyPort)
{
    const OAuthModuleEntry* entry = m_table.get();
    return std::unique_ptr<OAuthCodeFlow>(entry != nullptr ? entry->createFlow(replyPort) : nullptr);
}

} // namespace cvd::gui
