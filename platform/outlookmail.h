#pragma once

#include <QString>

#include <memory>

namespace cvd::platform {

class MailComposer;

// Whether the meeting screens offer to hand an invitation to the mail program.
bool isOutlookAvailable();
// composeOutlookMail when the mail program is available, otherwise false.
bool sendMailWithOutlook(const QString& to, const QString& subject, const QString& body,
                         const QString& attachmentPath);
bool composeOutlookMail(const QString& to, const QString& subject, const QString& body,
                        const QString& attachmentPath);

// Replaces the mail program; the Linux one, switched off, until then.
void setMailComposer(std::unique_ptr<MailComposer> composer);

} // namespace cvd::platform
