#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Runs the independent reference of the message encryption (tests/net/msgcrypto.py) on one
// command and returns what it prints, trimmed.
namespace cvd::testing {

inline QByteArray msgCryptoReference(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral(CVD_PYTHON), {QStringLiteral(CVD_MSGCRYPTO_SCRIPT)});
    if (!process.waitForStarted()) {
        return {};
    }
    process.write(command.toLatin1() + '\n');
    process.closeWriteChannel();
    process.waitForFinished();
    return process.readAllStandardOutput().trimmed();
}

} // namespace cvd::testing
