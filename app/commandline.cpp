#include "app/commandline.h"

#include <QCommandLineParser>

namespace cvd {

const QCommandLineOption& openLinkOption()
{
    static const QCommandLineOption option({QStringLiteral("o"), QStringLiteral("open")},
                                           QStringLiteral("Link to open"), QStringLiteral("link"), QString());
    return option;
}

std::optional<CommandLine> CommandLine::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Corvani"));
    parser.addOption(openLinkOption());
    if (!parser.parse(arguments)) {
        if (error) {
            *error = parser.errorText();
        }
        return std::nullopt;
    }

    CommandLine result;
    result.linkSet = parser.isSet(openLinkOption());
    result.linkText = parser.value(openLinkOption());
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("restart")) {
            result.restart = true;
            result.waitMs += RestartWaitMs;
        } else if (argument == QLatin1String("crash")) {
            result.crash = true;
            result.waitMs += CrashWaitMs;
        }
        // "autoconferences" and "testmode" are accepted and change nothing.
    }
    if (result.crash && arguments.size() == 3) {
        result.crashTime = arguments.last().toLongLong();
    }
    return result;
}

} // namespace cvd
