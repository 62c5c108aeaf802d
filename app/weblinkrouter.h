#pragma once

#include "gui/text/applinkrouter.h"

namespace cvd {

// Hands the program's own links clicked in texts (web links of the service's domain and links of
// the program's URL scheme) to the application link listeners. Installed while it lives.
class WebLinkRouter : public AppLinkRouter
{
public:
    WebLinkRouter();
    ~WebLinkRouter() override;

    WebLinkRouter(const WebLinkRouter&) = delete;
    WebLinkRouter& operator=(const WebLinkRouter&) = delete;

    bool route(const QString& url) override;
};

} // namespace cvd
