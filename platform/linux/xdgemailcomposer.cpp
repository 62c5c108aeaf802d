#include "platform/linux/xdgemailcomposer.h"

#include "core/applog.h"
#include "platform/logcategories.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace cvd::platform {

namespace {

// The mail program may stay in the foreground as long as the user writes: it runs on its own.
bool startProcess(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::MsOutlook, LogLevel::Error, 0, parts...);
}

} // namespace

XdgEmailComposer::XdgEmailComposer(bool available, Runner runner)
    : m_available(available)
    , m_runner(runner ? std::move(runner) : Runner(startProcess))
{}

bool XdgEmailComposer::compose(const QString& to, const QString& subject, const QString& body,
                               const QString& attachmentPath)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                          QStringLiteral("--body"), body};
    if (!attachmentPath.isEmpty()) {
        const QFileInfo attachment(attachmentPath);
        if (!attachment.isFile() || !attachment.isReadable()) {
            logError("cannot attach", attachmentPath);
            return false;
        }
        arguments << QStringLiteral("--attach") << attachment.absoluteFilePath();
    }
    // Each recipient is one argument; one that reads as an option would change the command.
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    const QStringList recipients = to.split(separators, Qt::SkipEmptyParts);
    for (const QString& recipient : recipients) {
        const QString address = recipient.trimmed();
        if (address.startsWith(QLatin1Char('-'))) {
            logError("refused recipient", address);
            return false;
        }
        if (!address.isEmpty()) {
            arguments << address;
        }
    }
    if (!m_runner(QStringLiteral("xdg-email"), arguments)) {
        logError("xdg-email did not start");
        return false;
    }
    return true;
}

} // namespace cvd::platform
