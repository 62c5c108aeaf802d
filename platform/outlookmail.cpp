#include "platform/outlookmail.h"

#include "platform/linux/xdgemailcomposer.h"

#include <QStandardPaths>

namespace cvd::platform {

namespace {

std::unique_ptr<MailComposer>& composer()
{
    static std::unique_ptr<MailComposer> instance;
    if (!instance) {
        // The desktop's mail composer, where the desktop has one.
        instance = std::make_unique<XdgEmailComposer>(
            !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty());
    }
    return instance;
}

} // namespace

bool isOutlookAvailable()
{
    return composer()->isAvailable();
}

bool sendMailWithOutlook(const QString& to, const QString& subject, const QString& body,
                         const QString& attachmentPath)
{
    return isOutlookAvailable() && composeOutlookMail(to, subject, body, attachmentPath);
}

bool composeOutlookMail(const QString& to, const QString& subject, const QString& body,
                        const QString& attachmentPath)
{
    return composer()->compose(to, subject, body, attachmentPath);
}

void setMailComposer(std::unique_ptr<MailComposer> mailComposer)
{
    composer() = std::move(mailComposer);
}

} // namespace cvd::platform
