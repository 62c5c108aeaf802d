#pragma once

#include "base/manager/applink.h"

namespace cvd {

// Something that may take an application link; every listener is offered the pending link until
// one takes it.
class AppLinksListener
{
public:
    enum Result : qint32
    {
        NotHandled = 0,
        Handled = 1,
        KeepPending = 2,
        Failed = 3,
    };

    AppLinksListener();
    virtual ~AppLinksListener();

    AppLinksListener(const AppLinksListener&) = delete;
    AppLinksListener& operator=(const AppLinksListener&) = delete;

    virtual qint32 onAppLink(const AppLink& link) = 0;

    // Makes a non-empty link the pending one, then offers the pending link to the listeners until
    // one answers other than NotHandled or KeepPending, which clears it.
    static void openLink(const AppLink& link);
};

// The link that waits for a listener.
const AppLink& pendingAppLink();
// Replaces it, an empty link included; nothing is offered.
void setPendingAppLink(const AppLink& link);

} // namespace cvd
