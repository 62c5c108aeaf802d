#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTextStream;

namespace cvd::devserver {

// Commands typed on the back end's standard input, a line each: the first word names the
// command and the others are its arguments; each answer is a line on the console.
class ConsoleCommands : public QObject
{
    Q_OBJECT

public:
    using Command = std::function<QString(const QStringList& arguments)>;

    explicit ConsoleCommands(QTextStream* out, QObject* parent = nullptr);

    void add(const QString& name, Command command);
    // Reads the commands from standard input from now on, until it ends.
    void listen();
    // The answer to one line.
    QString run(const QString& line) const;

private:
    void readAvailable();

    QTextStream* m_out;
    QHash<QString, Command> m_commands;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
};

} // namespace cvd::devserver
