/*
 * Turns bytes from standard input into command lines and prints what the commands answer. Handlers
 * are registered by name; once listening, the notifier wakes the reader, which buffers input until
 * a newline and hands each complete line to the lookup.
 */
#include "devserver/consolecommands.h"

#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace cvd::devserver {

ConsoleCommands::ConsoleCommands(QTextStream* out, QObject* parent)
    : QObject(parent)
    , m_out(out)
{}

void ConsoleCommands::add(const QString& name, Command command)
{
    // A second command of the same name replaces the first.
    m_commands.insert(name, std::move(command));
}

void ConsoleCommands::listen()
{
    // A repeated call keeps the notifier already there, so input has one reader.
    if (m_notifier != nullptr) {
        return;
    }
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleCommands::readAvailable);
}

QString ConsoleCommands::run(const QString& line) const
{
    QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return QString();
    }
    const QString name = words.takeFirst();
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd()) {
        QStringList known = m_commands.keys();
        known.sort();
        return QStringLiteral("unknown command %1 (commands: %2)")
            .arg(name, known.join(QStringLiteral(", ")));
    }
    return (*it)(words);
}

void ConsoleCommands::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // Standard input ended (or failed): nothing more comes.
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, qsizetype(count));
    qsizetype end = 0;
    // One read may hold several lines or part of one: after "a", a newline and "b", a runs and b
    // waits.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        const QString answer = run(line);
        if (!answer.isEmpty()) {
            *m_out << answer << Qt::endl;
        }
    }
}

} // namespace cvd::devserver
