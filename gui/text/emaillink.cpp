#include "gui/text/emaillink.h"

#include <QDesktopServices>
#include <QUrl>

namespace cvd {

void EmailLink::open(qint32 button)
{
    if (!isActingButton(button)) {
        return;
    }
    // The address is the path only: a "?" in the text cannot add headers or attachments.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(text(), QUrl::DecodedMode);
    QDesktopServices::openUrl(url);
}

} // namespace cvd
