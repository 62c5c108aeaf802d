#pragma once

#include <QString>

namespace cvd::platform {

// The desktop's mail program as the mail composition uses it: a new, unsent mail opened for the
// user with recipients, subject, body and an attached file.
class MailComposer
{
public:
    virtual ~MailComposer() = default;

    virtual bool isAvailable() = 0;
    // True when the mail program was started with the mail; it runs on its own, unwaited for.
    virtual bool compose(const QString& to, const QString& subject, const QString& body,
                         const QString& attachmentPath) = 0;

protected:
    MailComposer() = default;
    MailComposer(const MailComposer&) = default;
    MailComposer& operator=(const MailComposer&) = default;
};

} // namespace cvd::platform
