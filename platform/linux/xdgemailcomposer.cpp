#include "platform/linux/xdgemailcomposer.h"

#include "core/applog.h"
#include "platform/logcategories.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace cvd::platform {

namespace {

constexpr int MailProgramTimeoutMs = 30000;

int runProcess(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(MailProgramTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

template <typename... Parts> void logError(const Parts&... parts)
{
    AppLog::instance()->write(logcat::MsOutlook, 3, true, 0, parts...);
}

} // namespace

XdgEmailComposer::XdgEmailComposer(bool available, Runner runner)
    : m_available(available)
    , m_runner(runner ? std::move(runner) : Runner(runProcess))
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
    const int status = m_runner(QStringLiteral("xdg-email"), arguments);
    if (status != 0) {
        logError("xdg-email failed, status", status);
        return false;
    }
    return true;
}

} // namespace cvd::platform
