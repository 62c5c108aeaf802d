#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace cvd::testing {

// Runs a copy of the program from a fresh folder outside the build tree, away from the modules the
// build made. Its standard output; empty when it did not start or did not end normally with 0.
inline QByteArray runAwayFromBuildTree(const QString& program, const QStringList& arguments = {})
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("probe"));
    if (!folder.isValid() || !QFile::copy(program, copy)) {
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(copy, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace cvd::testing
