/*
 * Keeps one pending link and the set of live listeners, both shared by the whole program, and
 * offers the link until a listener takes it. Listeners register and leave through their
 * constructor and destructor.
 */
#include "base/manager/applinkslistener.h"

#include <QList>
#include <QSet>

namespace cvd {

namespace {

AppLink& pending()
{
    // Created on first use, so it is ready even for callers that run during static initialization.
    static AppLink link;
    return link;
}

QSet<AppLinksListener*>& listeners()
{
    static QSet<AppLinksListener*> set;
    return set;
}

} // namespace

AppLinksListener::AppLinksListener()
{
    listeners().insert(this);
}

AppLinksListener::~AppLinksListener()
{
    listeners().remove(this);
}

void AppLinksListener::openLink(const AppLink& link)
{
    if (!link.isEmpty()) {
        pending() = link;
    }
    // An empty argument thus offers the waiting link again.
    if (pending().isEmpty()) {
        return;
    }
    // A listener may come or go while it handles the link.
    const QList<AppLinksListener*> current = listeners().values();
    // The set has no defined order, so listeners must not rely on who is asked first.
    for (AppLinksListener* listener : current) {
        if (!listeners().contains(listener)) {
            continue;
        }
        const qint32 result = listener->onAppLink(pending());
        if (result != NotHandled && result != KeepPending) {
            pending() = AppLink();
            return;
        }
    }
}

const AppLink& pendingAppLink()
{
    return pending();
}

void setPendingAppLink(const AppLink& link)
{
    pending() = link;
}

} // namespace cvd
