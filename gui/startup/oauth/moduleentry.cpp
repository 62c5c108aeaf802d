#include "gui/startup/oauth/networkauthcodeflow.h"
#include "gui/startup/oauth/oauthmoduleentry.h"

namespace {

cvd::gui::OAuthCodeFlow* createFlow(quint16 replyPort)
{
    return new cvd::gui::NetworkAuthCodeFlow(replyPort);
}

const cvd::gui::OAuthModuleEntry Entry{&createFlow};

} // namespace

extern "C" Q_DECL_EXPORT const cvd::gui::OAuthModuleEntry* cvd_oauth_module_entry()
{
    return &Entry;
}
