/*
 * Turns the arguments of a start into flags, a wait and a word list, and builds from that list the
 * arguments for a later restart. The words that parse() recognises are the ones restartArguments()
 * strips, so both must change together.
 */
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
    // parse() reports a bad option through its result, where process() would end the program.
    if (!parser.parse(arguments)) {
        if (error) {
            *error = parser.errorText();
        }
        return std::nullopt;
    }

    CommandLine result;
    result.linkSet = parser.isSet(openLinkOption());
    result.linkText = parser.value(openLinkOption());
    result.words = parser.positionalArguments();
    // The waits add up: "restart" and "crash" together give 1000 + 2000 = 3000 ms.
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
    // Three arguments are the program path, "crash" and the time; a last argument that is no
    // number gives 0, the value for not known.
    if (result.crash && arguments.size() == 3) {
        result.crashTime = arguments.last().toLongLong();
    }
    return result;
}

QStringList CommandLine::restartArguments() const
{
    QStringList arguments;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("crash")) {
            bool number = false;
            if (i + 1 < words.size()) {
                // A number after "crash" is its time and goes too: "crash 1700000000 testmode"
                // becomes "testmode restart".
                words.at(i + 1).toLongLong(&number);
            }
            i += number ? 1 : 0;
        } else if (word != QLatin1String("restart")) {
            arguments.append(word);
        }
    }
    arguments.append(QStringLiteral("restart"));
    return arguments;
}

} // namespace cvd
