/*
 * Lets a test read back each request as one line of text, the method name followed by its
 * arguments, in call order. The three requests share one preset answer, and the idle time comes
 * straight from a field the test can set.
 */
#pragma once

#include "platform/desktopshell.h"

#include <QStringList>

// Writes down what the platform functions ask of the desktop and answers as told.
class RecordingDesktopShell : public cvd::platform::DesktopShell
{
public:
    bool registerUrlHandler(const QString& programPath) override
    {
        calls.append(QStringLiteral("registerUrlHandler ") + programPath);
        return answer;
    }
    bool setAutostart(bool enable, const QString& programPath) override
    {
        calls.append(QStringLiteral("setAutostart %1 %2").arg(enable ? "on" : "off", programPath));
        return answer;
    }
    bool showItemInFolder(const QString& filePath) override
    {
        calls.append(QStringLiteral("showItemInFolder ") + filePath);
        return answer;
    }
    qint64 systemIdleMs() override { return idleMs; }

    bool answer = true;
    qint64 idleMs = -1;
    QStringList calls;
};
