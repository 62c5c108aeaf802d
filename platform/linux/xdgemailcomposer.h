#pragma once

#include "platform/mailcomposer.h"

#include <QStringList>

#include <functional>

namespace cvd::platform {

// The user's mail program through xdg-email. It cannot tell whether that program takes
// attachments, so it is offered only when switched on.
class XdgEmailComposer : public MailComposer
{
public:
    // Starts the program with the arguments without waiting for it; false when it did not start.
    using Runner = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit XdgEmailComposer(bool available, Runner runner = {});

    bool isAvailable() override { return m_available; }
    bool compose(const QString& to, const QString& subject, const QString& body,
                 const QString& attachmentPath) override;

private:
    bool m_available;
    Runner m_runner;
};

} // namespace cvd::platform
